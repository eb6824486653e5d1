// --games and --watch: a kept game, picked by name, plays headless as its file
// does; a name that picks none is a one-line error; a session typed live is
// kept and watched again to the same game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>

#include "app/session.h"
#include "platform/session/kept_games.h"
#include "replay/player_at_the_keys.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

TEST(Watch, AKeptGamePlaysAsItsFileAndANameThatPicksNoneSaysWhy) {
  ScratchDir dir;
  // Kept games are looked for under XDG_STATE_HOME, so the change points the program at a folder
  // inside the scratch one and keeps the tester's own games out of the result.
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  const RunResult none = run_flumberdash(dir, {"--games"}, 30, state);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out.rfind("No kept games yet in ", 0), 0u) << none.out;

  const std::string keys = FLUMB_SOURCE_DIR "/tests/replay/game_level_complete.keys";
  fs::create_directories(dir / "state/flumberdash/games");
  fs::copy_file(keys, dir / "state/flumberdash/games/game-20260101-120000-00.keys");
  // A file that is not a kept game, to show that it is passed over with a note and is not counted:
  // below, game 2 is still refused with "only 1 kept game".
  dir.write("state/flumberdash/games/stray.txt", "");
  // The plain replay can change the record file. It is put back before the watched run, so both
  // runs start from the same record and their traces can be compared byte for byte.
  const std::string record = dir.read("flumb.yah");
  const RunResult file = run_flumberdash(dir, {"--headless", "--replay", keys, "--trace", "f.tsv"});
  ASSERT_EQ(file.status, 0) << file.err;
  dir.write("flumb.yah", record);
  const RunResult kept =
      run_flumberdash(dir, {"--headless", "--watch", "last", "--trace", "k.tsv"}, 30, state);
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.err, "flumberdash: passed over stray.txt: not a kept game\n");
  EXPECT_EQ(dir.read("k.tsv"), dir.read("f.tsv"));

  // Each of these must end with status 2. They cover a number past the last game, a record no kept
  // game holds, a word that is no choice, two sources of keys at once, and --games beside another
  // option.
  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--headless", "--watch", "2"}, "--watch 2: only 1 kept game, no game 2"},
      {{"--headless", "--watch", "record"},
       "--watch record: no kept game set the record that stands"},
      {{"--headless", "--watch", "newest"}, "--watch newest: 'newest' is not last, record or"},
      {{"--headless", "--watch", "1", "--replay", keys}, "give --replay SCRIPT or --watch GAME"},
      {{"--games", "--headless"}, "--games takes no other options"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_flumberdash(dir, c.args, 30, state);
    EXPECT_EQ(r.status, 2) << c.says;
    // The search starts one character before the final newline, so it finds the newline that ends
    // the line before the last. Notes such as the one on stray.txt may come first. With a single
    // line nothing is found, and npos + 1 is 0: the whole text is the last line.
    const size_t last = r.err.rfind('\n', r.err.size() - 2);
    EXPECT_EQ(r.err.substr(last + 1).rfind("flumberdash: " + c.says, 0), 0u) << r.err;
  }
}

// The title cut short, a game of mode 1 ended at level 1 (over the shipped
// record of level 0), then out through the menu and the farewell.
TEST(Watch, ASessionTypedLiveIsKeptAndWatchedToTheSameGame) {
  InsideScratchDir inside(true);
  const ScratchDir& dir = inside.dir();
  const std::string shipped_record = dir.read("flumb.yah");
  fs::create_directories(dir / "state/flumberdash/games");
  // The live session runs inside the test's own process through run_program_on, with typed keys in
  // place of a script; the listing and the watching afterwards are runs of the program on what it
  // kept.
  Session live;
  live.gate.keep_games_in = (dir / "state/flumberdash/games").string();
  live.gate.kept_upkeep = kept_games_folder_upkeep();
  live.trace = (dir / "live.tsv").string();
  // Tick 150 lies between the Esc at 70 that leaves the game and the first Down at 160, so the
  // picture is of the menu with the game's result in it.
  live.gate.screenshots_at = {{150, (dir / "live.png").string()}};
  PlayerAtTheKeys keys(
      typed_keys("5 Enter\n30 Enter\n40 Left\n44 Right\n48 Right\n52 Space\n70 Esc\n"
                 "160 Down\n161 Down\n162 Down\n163 Down\n164 Down\n170 Enter\n200 x\n"));
  SessionFailure failure;
  EXPECT_EQ(run_program_on(keys, std::move(live), failure), 0) << failure.reason;
  // Read before the shipped record is put back: if the live game had raised nothing, the check
  // that watching raises no record would prove nothing.
  const std::string record = dir.read("flumb.yah");
  ASSERT_NE(record, shipped_record) << "the game raised the record";

  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  const RunResult list = run_flumberdash(dir, {"--games"}, 30, state);
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err, "");
  EXPECT_NE(list.out.find("mode 1      level 1  holds the record\n"), std::string::npos)
      << list.out;

  // The watched game has to meet the record the live one met, or the two could part where the
  // record matters.
  dir.write("flumb.yah", shipped_record);
  const RunResult watched = run_flumberdash(dir,
                                            {"--headless", "--watch", "last", "--trace",
                                             "watched.tsv", "--screenshot-at", "150:watched.png"},
                                            30, state);
  ASSERT_EQ(watched.status, 0) << watched.err;
  const std::string trace = dir.read("live.tsv");
  // Two traces with hardly a line in them would also be equal, so the live one must first show
  // that the game was played.
  ASSERT_GT(std::count(trace.begin(), trace.end(), '\n'), 10) << "passes of the game traced";
  EXPECT_EQ(dir.read("watched.tsv"), trace);
  EXPECT_EQ(dir.read("flumb.yah"), shipped_record) << "watching raises no record";
  const Picture live_picture = read_png(dir / "live.png");
  const Picture watched_picture = read_png(dir / "watched.png");
  EXPECT_TRUE(live_picture.index == watched_picture.index) << "the menu after the game differs";
  EXPECT_EQ(live_picture.palette, watched_picture.palette);
}

// Watched headless from a folder that is not the game's, a kept game plays
// against the record in the game's own folder (as the window's watch does) on
// a copy: it leaves no record behind, here or there.
TEST(Watch, AWatchedGameLeavesNoRecordAndShowsThePlayersOwn) {
  const std::string keys = FLUMB_SOURCE_DIR "/tests/replay/game_level_complete.keys";
  ScratchDir played;
  // This first run only raises the record. The second run in the same folder plays against the
  // raised one, and its trace and last picture are what the watched run must match.
  ASSERT_EQ(run_flumberdash(played, {"--headless", "--replay", keys}).status, 0);
  const std::string raised = played.read("flumb.yah");
  ASSERT_NE(raised, ScratchDir().read("flumb.yah")) << "the game raises the shipped record";
  const RunResult against = run_flumberdash(
      played, {"--headless", "--replay", keys, "--trace", "t.tsv", "--screenshot", "end.png"});
  ASSERT_EQ(against.status, 0) << against.err;

  // This folder must start without a flumb.yah, since the test ends by checking that none has
  // appeared. The sheet is therefore named with --data.
  ScratchDir here(false);
  fs::create_directories(here / "own/flumberdash");
  fs::create_directories(here / "state/flumberdash/games");
  fs::copy_file(keys, here / "state/flumberdash/games/game-20260101-120000-00.keys");
  here.write("own/flumberdash/flumb.yah", raised);
  // Two places are redirected: the state folder holds the kept game, the data folder the player's
  // own record. Neither is the current folder.
  const EnvironmentChanges env{{"XDG_STATE_HOME", (here / "state").string()},
                               {"XDG_DATA_HOME", (here / "own").string()}};
  const RunResult watched =
      run_flumberdash(here,
                      {"--headless", "--watch", "last", "--data", FLUMB_SOURCE_DIR "/data",
                       "--trace", "t.tsv", "--screenshot", "end.png"},
                      30, env);
  ASSERT_EQ(watched.status, 0) << watched.err;
  EXPECT_FALSE(fs::exists(here / "flumb.yah")) << "no record left in the current folder";
  // The kept game reaches level 2, yet the player's record must keep its bytes: the watched run
  // works on a copy.
  EXPECT_EQ(here.read("own/flumberdash/flumb.yah"), raised);
  EXPECT_EQ(here.read("t.tsv"), played.read("t.tsv"));
  const Picture mine = read_png(here / "end.png"), theirs = read_png(played / "end.png");
  EXPECT_TRUE(mine.index == theirs.index) << "the end as played against the same record";
}

namespace {

// Read as binary, so the script's line ends reach the kept file unchanged. A name that cannot be
// opened gives an empty text rather than an error.
std::string read_source(const std::string& name) {
  std::ifstream in(fs::path(FLUMB_SOURCE_DIR "/tests/replay") / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A kept game of a stored script, played in game_folder and raising the record there.
std::string kept_game(const std::string& keys, const fs::path& game_folder, int level) {
  // The notes follow the script's keys as # lines. For desk and level 3 they name the folder, then
  // the start at mode 1, then "game ended: level 3, the record raised". An empty folder leaves its
  // line out, giving a game that does not say where it was played.
  std::string text = read_source(keys);
  if (!game_folder.empty()) text += "# game folder: " + game_folder.string() + "\n";
  return text + "# game started: mode 1, level 1\n# game ended: level " + std::to_string(level) +
         ", the record raised\n";
}

}  // namespace

// The record's game is the one whose record still stands in the folder it was
// played in, not merely the newest that raised one somewhere.
TEST(Watch, TheRecordsGameIsTheOneThatSetTheRecordThatStands) {
  ScratchDir dir;
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  fs::create_directories(dir / "state/flumberdash/games");
  fs::create_directories(dir / "desk");
  fs::create_directories(dir / "tree");
  dir.write("desk/flumb.yah", " 3             1 \r\n");
  dir.write("tree/flumb.yah", " 5             1 \r\n");  // raised since by a game not kept
  // The games below are listed newest first, as the program should list them. The first reached 2
  // in tree, where 5 now stands. Two reached the 3 that stands in desk, and the newer of them
  // holds it. The last names no folder, so it cannot be matched to a record.
  const struct {
    const char* name;
    const char* keys;
    const char* folder;
    int level;
    const char* mark;
  } games[] = {
      {"game-20260104-090000-00.keys", "game_level_complete.keys", "tree", 2, "raised the record"},
      {"game-20260103-090000-00.keys", "game_over.keys", "desk", 3, "holds the record"},
      {"game-20260102-090000-00.keys", "game_level_complete.keys", "desk", 3, "raised the record"},
      {"game-20260101-090000-00.keys", "game_level_complete.keys", "", 3, "raised the record"},
  };
  // An empty folder name has to become an empty path: joined to dir it would name the scratch
  // folder itself, and the kept file would then carry a folder line.
  for (const auto& g : games)
    dir.write(std::string("state/flumberdash/games/") + g.name,
              kept_game(g.keys, *g.folder != 0 ? dir / g.folder : fs::path(), g.level));
  const RunResult list = run_flumberdash(dir, {"--games"}, 30, state);
  ASSERT_EQ(list.status, 0) << list.err;
  std::istringstream rows(list.out);
  // The rows are read in the table's order, so a list sorted another way puts the marks on the
  // wrong rows and fails.
  for (const auto& g : games) {
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row.substr(row.size() - std::string(g.mark).size()), g.mark) << row;
  }

  // Only the game that holds the record was made from game_over.keys; the other three use another
  // script. A trace equal to that script's own replay therefore shows that "record" picked the
  // right one.
  const std::string record = dir.read("flumb.yah");
  const RunResult file =
      run_flumberdash(dir, {"--headless", "--replay",
                            FLUMB_SOURCE_DIR "/tests/replay/game_over.keys", "--trace", "f.tsv"});
  ASSERT_EQ(file.status, 0) << file.err;
  dir.write("flumb.yah", record);
  const RunResult watched =
      run_flumberdash(dir, {"--headless", "--watch", "record", "--trace", "w.tsv"}, 30, state);
  ASSERT_EQ(watched.status, 0) << watched.err;
  EXPECT_EQ(dir.read("w.tsv"), dir.read("f.tsv"));
}

// A games folder that is a link is not the program's own: both say so, and why.
TEST(Watch, AGamesFolderThatIsALinkIsRefusedWithItsReason) {
  ScratchDir dir;
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  fs::create_directories(dir / "elsewhere");
  // The linked folder holds a proper kept game, so a program that followed the link would list and
  // play it instead of failing.
  fs::copy_file(FLUMB_SOURCE_DIR "/tests/replay/game_over.keys",
                dir / "elsewhere/game-20260101-120000-00.keys");
  fs::create_directories(dir / "state/flumberdash");
  fs::create_symlink(dir / "elsewhere", dir / "state/flumberdash/games");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{"--games"}, 1, "flumberdash: --games: "},
      {{"--headless", "--watch", "last"}, 2, "flumberdash: --watch: "},
  };
  // Both commands give the same reason but differ in status, 1 for the list and 2 for the watch.
  // The message names the link's own path, not the folder it leads to, and an empty list must not
  // be reported in its place.
  for (const auto& c : cases) {
    const RunResult r = run_flumberdash(dir, c.args, 30, state);
    EXPECT_EQ(r.status, c.status) << c.says;
    EXPECT_EQ(r.out.find("No kept games"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, c.says + (dir / "state/flumberdash/games").string() +
                         " is a link, not a folder of the program's own: not used\n");
  }
}

// A key held in the menu for an hour (more keys than a kept file holds) before
// the game: the game is kept whole and watched to the same game.
TEST(Watch, AKeyHeldInTheMenuForAnHourStillKeepsTheGame) {
  InsideScratchDir inside(true);
  const ScratchDir& dir = inside.dir();
  const std::string shipped_record = dir.read("flumb.yah");
  std::string keys = "5 Enter\n";
  // One key a tick from 100 to 69999 makes 69,900 keys. At about 18 ticks a second that is a
  // little over an hour.
  for (int tick = 100; tick < 70000; ++tick) keys += std::to_string(tick) + " a\n";
  // The same game as in the typed session above, 70000 ticks later: its Enter at 30 is here at
  // 70030, its last key at 200 at 70200.
  keys +=
      "70030 Enter\n70040 Left\n70044 Right\n70048 Right\n70052 Space\n70070 Esc\n"
      "70160 Down\n70161 Down\n70162 Down\n70163 Down\n70164 Down\n70170 Enter\n70200 x\n";
  Session live;
  // The games folder is not made beforehand here, so keeping the game also depends on the session
  // creating it.
  live.gate.keep_games_in = (dir / "state/flumberdash/games").string();
  live.gate.kept_upkeep = kept_games_folder_upkeep();
  live.trace = (dir / "live.tsv").string();
  PlayerAtTheKeys player(typed_keys(keys));
  SessionFailure failure;
  EXPECT_EQ(run_program_on(player, std::move(live), failure), 0) << failure.reason;

  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  const RunResult list = run_flumberdash(dir, {"--games"}, 30, state);
  ASSERT_EQ(list.status, 0) << list.err;
  // The list takes mode, level and record from the kept file, so this row shows that the game's
  // start and end were kept despite the flood of keys before it.
  EXPECT_NE(list.out.find("mode 1      level 1  holds the record\n"), std::string::npos)
      << list.out;
  dir.write("flumb.yah", shipped_record);
  const RunResult watched =
      run_flumberdash(dir, {"--headless", "--watch", "last", "--trace", "watched.tsv"}, 60, state);
  ASSERT_EQ(watched.status, 0) << watched.err;
  const std::string trace = dir.read("live.tsv");
  ASSERT_GT(std::count(trace.begin(), trace.end(), '\n'), 10) << "passes of the game traced";
  // The game starts after tick 70000, so the traces agree only if the kept file still brings it on
  // at the same ticks after the long wait in the menu.
  EXPECT_EQ(dir.read("watched.tsv"), trace);
}
