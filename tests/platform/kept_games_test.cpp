// The kept games' folder: a session is kept only once a game starts, every file
// is a new one, the folder stays bounded with the record's game in it, and what
// is no kept game is passed over with one line.
#include "platform/session/kept_games.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "platform/session/kept_game.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

constexpr std::time_t noon = 1767268800;  // 2026-01-01 12:00:00 UTC

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code e;
  for (const auto& entry : fs::directory_iterator(folder, e))
    names.insert(entry.path().filename().string());
  return names;
}

// A session of its own: a few keys, perhaps a game, perhaps a new record.
void keep_session(const fs::path& folder, std::time_t started, bool game, bool record) {
  KeptGameWriter kept(folder, 7, started, kept_games_folder_upkeep());
  kept.line("3 Enter");
  if (!game) return;
  kept.game_began();
  kept.line("# game started: mode 2, level 1");
  kept.line("40 Esc");
  kept.line(std::string("# game ended: level 1") + (record ? ", the record raised" : ""));
}

std::vector<KeptGame> kept_in(const fs::path& folder) {
  std::vector<std::string> passed_over;
  auto listed = list_kept_games(folder, passed_over);
  if (auto* why = std::get_if<std::string>(&listed)) ADD_FAILURE() << *why;
  auto* games = std::get_if<std::vector<KeptGame>>(&listed);
  return games != nullptr ? *games : std::vector<KeptGame>{};
}

}  // namespace

TEST(KeptGames, ASessionIsKeptOnlyOnceAGameStartsAndThenAsItGoes) {
  ScratchDir dir(false);
  const fs::path folder = dir / "state/games";
  keep_session(folder, noon, false, false);
  EXPECT_FALSE(fs::exists(folder)) << "a session in the menu alone keeps nothing";

  KeptGameWriter kept(folder, 7, noon, kept_games_folder_upkeep());
  kept.line("3 Down");
  kept.game_began();
  const fs::path file = folder / "game-20260101-120000-00.keys";
  // The folder played in, for the record's game.
  const std::string head =
      "flumberdash-keys 2\nstart 7\n# game folder: " + fs::current_path().string() + "\n";
  EXPECT_EQ(dir.read("state/games/game-20260101-120000-00.keys"), head + "3 Down\n");
  kept.line("9 Esc");  // on disk at once, with no close
  EXPECT_EQ(dir.read("state/games/game-20260101-120000-00.keys"), head + "3 Down\n9 Esc\n");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(KeptGames, AKeptGameIsANewFileAndNothingInItsPlaceIsReplacedOrFollowed) {
  ScratchDir dir(false);
  const fs::path folder = dir / "games";
  fs::create_directories(folder);
  dir.write("games/game-20260101-120000-00.keys", "mine");
  dir.write("outside.txt", "outside");
  fs::create_symlink(dir / "outside.txt", folder / "game-20260101-120000-01.keys");
  fs::create_symlink(dir / "nowhere", folder / "game-20260101-120000-02.keys");
  keep_session(folder, noon, true, false);
  EXPECT_EQ(dir.read("games/game-20260101-120000-00.keys"), "mine");
  EXPECT_EQ(dir.read("outside.txt"), "outside");
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
  EXPECT_EQ(dir.read("games/game-20260101-120000-03.keys").rfind("flumberdash-keys 2\n", 0), 0u);

  // A folder that is a link is not the program's own: nothing is kept through it.
  ScratchDir other(false);
  fs::create_symlink(other.path(), dir / "linked");
  keep_session(dir / "linked", noon, true, false);
  EXPECT_TRUE(names_in(other.path()).empty());
}

// A hundred sessions, every seventh raising the record: never more than 40
// files, the last 20 always there, the latest record's game too, and files of
// other names left alone.
TEST(KeptGames, TheFolderStaysBoundedAndKeepsTheRecordsGame) {
  ScratchDir dir(false);
  const fs::path folder = dir / "games";
  fs::create_directories(folder);
  dir.write("games/notes.txt", "the player's own");
  std::vector<std::string> all, raised;
  for (int i = 0; i < 100; ++i) {
    const bool record = i % 7 == 3;
    keep_session(folder, noon + 60 * i, true, record);
    std::vector<KeptGame> games = kept_in(folder);
    all.push_back(games.front().name);
    if (record) raised.push_back(games.front().name);
    const std::set<std::string> names = names_in(folder);
    ASSERT_LE(names.size(), 41u) << i;
    EXPECT_TRUE(names.count("notes.txt"));
    for (size_t back = 0; back < std::min<size_t>(20, all.size()); ++back)
      EXPECT_TRUE(names.count(all[all.size() - 1 - back])) << i;
    if (!raised.empty()) {
      EXPECT_TRUE(names.count(raised.back())) << i;
      const auto newest_raised = std::find_if(games.begin(), games.end(),
                                              [](const KeptGame& g) { return g.raised_record; });
      EXPECT_EQ(newest_raised->name, raised.back());
    }
  }
  // Fourteen sessions raised the record: fewer than 20, so all of them are there.
  for (const std::string& name : raised) EXPECT_TRUE(names_in(folder).count(name)) << name;
}

TEST(KeptGames, TheListSaysWhatEachWasAndPassesOverWhatIsNone) {
  const ScopedEnvironment utc(EnvironmentChanges{{"TZ", "UTC"}});
  ::tzset();
  ScratchDir dir(false);
  const fs::path folder = dir / "games";
  fs::create_directories(folder);
  dir.write("games/game-20260101-120000-00.keys",
            "flumberdash-keys 2\nstart 0\n5 Enter\n# game started: mode 2, level 1\n"
            "# level reached: 2\n# game ended: level 2, the record raised\n"
            "# game started: mode 4, level 1\n# level reached: 3\n1100 Esc\n");
  // Killed in the middle of a line: the lines before are the game.
  dir.write("games/game-20260102-080007-00.keys",
            "flumberdash-keys 2\nstart 0\n5 Enter\n# game started: mode 1, level 0\n200 Es");
  dir.write("games/game-20260103-080000-00.keys", "not a script\n");
  dir.write("games/game-2026.keys", "");
  fs::create_directories(folder / "game-20260104-080000-00.keys");
  std::vector<std::string> passed_over;
  auto listed = list_kept_games(folder, passed_over);
  ASSERT_TRUE(std::holds_alternative<std::vector<KeptGame>>(listed));
  std::vector<KeptGame> games = std::get<std::vector<KeptGame>>(listed);
  ASSERT_EQ(games.size(), 2u);
  EXPECT_EQ(describe_kept_game(1, games[0]),
            "  1  2026-01-02 08:00:07    0:00  mode 1      practice");
  EXPECT_EQ(describe_kept_game(2, games[1]),
            "  2  2026-01-01 12:00:00    1:00  mode 2,4    level 3  raised the record");
  EXPECT_EQ(games[1].record_level, 2);
  EXPECT_EQ(games[1].record_mode, 2);
  games[1].holds_record = true;
  EXPECT_EQ(describe_kept_game(2, games[1]),
            "  2  2026-01-01 12:00:00    1:00  mode 2,4    level 3  holds the record");
  const std::vector<std::string> said{
      "passed over game-20260104-080000-00.keys: not a regular file",
      "passed over game-20260103-080000-00.keys: line 1: not a key script (the first line must be "
      "'flumberdash-keys 1' or 2)",
      "passed over game-2026.keys: not a kept game"};
  EXPECT_EQ(passed_over, said);
  auto cut = read_kept_script(folder, "game-20260102-080007-00.keys");
  ASSERT_TRUE(std::holds_alternative<KeyScript>(cut));
  EXPECT_EQ(std::get<KeyScript>(cut).keys.size(), 1u);

  const struct {
    const char* name;
    const char* picks;  // or the reason
  } picks[] = {
      {"last", "game-20260102-080007-00.keys"},
      {"1", "game-20260102-080007-00.keys"},
      {"2", "game-20260101-120000-00.keys"},
      {"record", "game-20260101-120000-00.keys"},
      {"3", "only 2 kept games, no game 3"},
      {"0", "'0' is not last, record or a place in the list (1 is the newest)"},
      {"-1", "'-1' is not last"},
      {"first", "'first' is not last"},
  };
  for (const auto& p : picks) {
    std::string reason;
    const std::optional<KeptGame> game = pick_kept_game(games, p.name, reason);
    EXPECT_EQ(game ? game->name : reason.substr(0, std::string(p.picks).size()), p.picks) << p.name;
  }
  std::string reason;
  EXPECT_FALSE(pick_kept_game({games[0]}, "record", reason));
  EXPECT_EQ(reason, "no kept game set the record that stands");
  EXPECT_FALSE(pick_kept_game({}, "last", reason));
  EXPECT_EQ(reason, "no kept games yet");
}

// A session of hours stops growing at the bound, in whole lines.
TEST(KeptGames, AKeptGameStopsAtItsLargestSize) {
  ScratchDir dir(false);
  {
    KeptGameWriter kept(dir.path(), 0, noon);
    kept.game_began();
    for (int tick = 0; tick < 100000; ++tick) kept.line(std::to_string(tick) + " Left");
  }
  const std::string kept = dir.read("game-20260101-120000-00.keys");
  EXPECT_LE(kept.size(), largest_kept_game);
  EXPECT_GT(kept.size(), largest_kept_game - 20);
  EXPECT_EQ(kept.back(), '\n');
}

namespace {

void write_at(const fs::path& file, std::time_t when) {
  const timespec times[2] = {{when, 0}, {when, 0}};
  ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

// Twenty-five games already there, named in 2099.
std::vector<fs::path> plant_future_games(const ScratchDir& dir, std::time_t written) {
  std::vector<fs::path> planted;
  for (int i = 0; i < 25; ++i) {
    const std::string name = "games/game-209901" + std::to_string(10 + i) + "-120000-00.keys";
    dir.write(name, "flumberdash-keys 2\nstart 0\n# game started: mode 1, level 1\n9 Esc\n");
    write_at(dir / name, written);
    planted.push_back(dir / name);
  }
  return planted;
}

}  // namespace

// A name can lie (games copied in, a clock set back): what the folder keeps goes
// by when each file was written, and never takes the session's own game.
TEST(KeptGames, PruningNeverTakesTheSessionsOwnGameNorOneWrittenLater) {
  const std::time_t now = std::time(nullptr);
  const struct {
    const char* what;
    std::time_t planted_written;
    size_t planted_left;
  } cases[] = {
      {"copied in, written a day ago", now - 86400, 19},
      {"written on a clock a day ahead", now + 86400, 25},
  };
  for (const auto& c : cases) {
    ScratchDir dir(false);
    fs::create_directories(dir / "games");
    const std::vector<fs::path> planted = plant_future_games(dir, c.planted_written);
    keep_session(dir / "games", noon, true, true);
    const std::string own = dir.read("games/game-20260101-120000-00.keys");
    EXPECT_NE(own.find("# game ended: level 1, the record raised\n"), std::string::npos) << c.what;
    const size_t left = std::count_if(planted.begin(), planted.end(),
                                      [](const fs::path& p) { return fs::exists(p); });
    EXPECT_EQ(left, c.planted_left) << c.what;
  }
}

// A session sits in a game while 25 others are kept: its file is held open,
// so no other session prunes it; once it ends, the next may.
TEST(KeptGames, AGameStillBeingWrittenIsNotPruned) {
  ScratchDir dir(false);
  const fs::path folder = dir / "games";
  auto still_playing =
      std::make_unique<KeptGameWriter>(folder, 0, noon - 3600, kept_games_folder_upkeep());
  still_playing->line("3 Enter");
  still_playing->game_began();
  const fs::path file = folder / "game-20260101-110000-00.keys";
  write_at(file, std::time(nullptr) - 86400);
  for (int i = 0; i < 25; ++i) keep_session(folder, noon + i, true, false);
  EXPECT_TRUE(fs::exists(file));
  still_playing->line("900 Esc");
  EXPECT_NE(dir.read("games/game-20260101-110000-00.keys").find("900 Esc\n"), std::string::npos);
  still_playing.reset();
  write_at(file, std::time(nullptr) - 86400);
  keep_session(folder, noon + 100, true, false);
  EXPECT_FALSE(fs::exists(file));
}

// A held key (a cat on the keyboard) fills more than a file before the game:
// the newest keys are kept, with the Enter that started the game. A session
// past a file's bound goes on in the next file, its last note in it.
TEST(KeptGames, AFloodBeforeTheGameAndALongGameKeepTheGameAndItsNotes) {
  ScratchDir dir(false);
  const fs::path folder = dir / "games";
  {
    KeptGameWriter kept(folder, 0, noon, kept_games_folder_upkeep());
    uint64_t tick = 1;
    for (; tick < 100000; ++tick) kept.line(std::to_string(tick) + " a");
    kept.line(std::to_string(tick) + " Enter");
    kept.game_began();
    kept.line("# game started: mode 3, level 1");
    for (int i = 0; i < 60000; ++i) kept.line(std::to_string(++tick) + " Left");
    kept.line("# game ended: level 4, the record raised");
  }
  const std::vector<KeptGame> games = kept_in(folder);
  ASSERT_EQ(games.size(), 2u);
  const std::string first = dir.read("games/game-20260101-120000-00.keys");
  EXPECT_LE(first.size(), largest_kept_game);
  EXPECT_NE(first.find("\n100000 Enter\n# game started: mode 3, level 1\n"), std::string::npos);
  EXPECT_NE(first.find("\n1 a\n2 a\n"), std::string::npos) << "the first keys kept";
  EXPECT_NE(first.find(" lines left out here\n"), std::string::npos);
  auto script = read_kept_script(folder, games[1].name);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(script));

  EXPECT_EQ(games[0].name, "game-20260101-120000-01.keys");
  const std::string next = dir.read("games/game-20260101-120000-01.keys");
  EXPECT_NE(next.find("# goes on from game-20260101-120000-00.keys\n"), std::string::npos);
  EXPECT_EQ(games[0].modes, std::vector<int>{3});
  EXPECT_TRUE(games[0].raised_record);
  EXPECT_EQ(games[0].record_level, 4);

  // Watched, the later file plays the whole session from the first.
  auto session = read_kept_script(folder, games[0].name);
  ASSERT_TRUE(std::holds_alternative<KeyScript>(session));
  const std::vector<ScriptedKey>& keys = std::get<KeyScript>(session).keys;
  EXPECT_EQ(keys.front().tick, 1u);
  EXPECT_EQ(keys.back().tick, 160000u);
  fs::remove(folder / "game-20260101-120000-00.keys");
  auto cut = read_kept_script(folder, games[0].name);
  ASSERT_TRUE(std::holds_alternative<std::string>(cut));
  EXPECT_EQ(std::get<std::string>(cut).rfind("cannot read kept game game-20260101-120000-01.keys: "
                                             "the session's part before, game-20260101-120000-00",
                                             0),
            0u)
      << std::get<std::string>(cut);
}

namespace {

// A tmpfs of 64 KB mounted for the test (root only), unmounted after.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& where) : where_(where) {
    fs::create_directories(where);
    mounted_ = ::mount("tmpfs", where.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(where_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }
  // Fills it, leaving about `room` bytes.
  void fill(size_t room) const {
    const int fd = ::open((where_ / "filler").c_str(), O_WRONLY | O_CREAT, 0600);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    ::close(fd);
    if (room > 0) ::truncate((where_ / "filler").c_str(), fs::file_size(where_ / "filler") - room);
  }

 private:
  fs::path where_;
  bool mounted_ = false;
};

}  // namespace

// A full disk: a file that took nothing is removed (not left to be passed over
// and to take a place among the kept); one that took the game keeps it.
TEST(KeptGames, AFullDiskLeavesNoEmptyGame) {
  ScratchDir dir(false);
  const struct {
    size_t room;
    bool kept;
  } cases[] = {{0, false}, {8192, true}};
  for (const auto& c : cases) {
    SmallDisk disk(dir / ("disk" + std::to_string(c.room)));
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    fs::create_directories(dir / ("disk" + std::to_string(c.room)) / "games");
    disk.fill(c.room);
    const fs::path folder = dir / ("disk" + std::to_string(c.room)) / "games";
    {
      KeptGameWriter kept(folder, 0, noon, kept_games_folder_upkeep());
      kept.line("3 Enter");
      kept.game_began();
      kept.line("# game started: mode 1, level 1");
      for (int tick = 4; tick < 20000; ++tick) kept.line(std::to_string(tick) + " Left");
    }
    std::vector<std::string> passed_over;
    auto listed = list_kept_games(folder, passed_over);
    EXPECT_TRUE(passed_over.empty()) << c.room << ": " << passed_over.front();
    ASSERT_TRUE(std::holds_alternative<std::vector<KeptGame>>(listed));
    const auto& games = std::get<std::vector<KeptGame>>(listed);
    EXPECT_EQ(names_in(folder).size(), c.kept ? 1u : 0u) << c.room;
    ASSERT_EQ(games.size(), c.kept ? 1u : 0u) << c.room;
    if (c.kept) {
      EXPECT_EQ(games[0].modes, std::vector<int>{1});
    }
  }
}
