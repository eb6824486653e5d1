// A record update killed at any moment leaves the old record or the new one,
// whole: the program is killed again and again at random moments around the
// update, and the file is read after each kill.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <thread>

#include "support/run_support.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// A game started at once and left at level 1, above the stored level 0, then
// the program ends from the menu.
const std::string new_best_script = "start 0\n0 x\n12 Enter\n30 Esc\n45 Esc\n";
const std::string old_record = " 0" + std::string(13, ' ') + "1 \r\n";
const std::string new_record = " 1" + std::string(13, ' ') + "1 \r\n";

pid_t start_program(const ScratchDir& dir, std::vector<std::string> words = {}) {
  if (words.empty()) words = {"--headless", "--replay", "keys.txt"};
  words.insert(words.begin(), FLUMB_BINARY);
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

}  // namespace

// Games in one folder ending at the same moment: one reaches level 2 on mode 4,
// the others stop at level 1, all above the stored level 0. The level-2 record
// must survive whatever order their updates fall in.
TEST(RecordUpdate, GamesEndingTogetherKeepTheBestRecord) {
  ScratchDir dir;
  fs::copy_file(fs::path(FLUMB_SOURCE_DIR) / "tests/replay/game_level_complete.keys",
                dir / "level.keys");
  const std::string level_2 = " 2             4 \r\n";
  struct Case {
    int games, runs;
  };
  for (const Case c : {Case{2, 300}, Case{8, 200}}) {
    int runs = 0, lost = 0, failed = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (; runs < c.runs && std::chrono::steady_clock::now() < give_up; ++runs) {
      dir.write("flumb.yah", old_record);
      std::vector<pid_t> games;
      for (int g = 0; g < c.games; ++g) {
        // Level 2 is reached at tick 400; the best game starts first or last by turns.
        const bool best = g == (runs % 2 == 0 ? 0 : c.games - 1);
        games.push_back(start_program(
            dir, {"--headless", "--replay", "level.keys", "--until", best ? "410" : "399"}));
        ASSERT_GT(games.back(), 0);
      }
      for (pid_t pid : games) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
      }
      if (dir.read("flumb.yah") != level_2) ++lost;
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename() != "flumb.yah" && entry.path().filename() != "flumb.spr" &&
          entry.path().filename() != "level.keys")
        left.push_back(entry.path().filename());
    std::printf("%d games at once: %d runs, %d records lost, %d games failed\n", c.games, runs,
                lost, failed);
    EXPECT_GE(runs, 50) << c.games << " games";
    EXPECT_EQ(lost, 0) << c.games << " games, " << runs << " runs";
    EXPECT_EQ(failed, 0) << c.games << " games, " << runs << " runs";
    EXPECT_TRUE(left.empty()) << left.front() << " left behind";
    RecordProperty("runs_" + std::to_string(c.games), runs);
  }
}

TEST(RecordUpdate, AKilledUpdateLeavesTheOldRecordOrTheNewOneWhole) {
  ScratchDir dir;
  dir.write("flumb.yah", old_record);
  const RunResult whole = run_script(dir, new_best_script);
  ASSERT_EQ(whole.status, 0) << whole.err;
  ASSERT_EQ(dir.read("flumb.yah"), new_record) << "the script must set a new record";

  // How long a whole run takes; the kills fall anywhere from its start to past its end.
  using clock = std::chrono::steady_clock;
  auto full_run = clock::duration::zero();
  for (int i = 0; i < 3; ++i) {
    dir.write("flumb.yah", old_record);
    const auto t0 = clock::now();
    int status = 0;
    const pid_t pid = start_program(dir);
    ASSERT_GT(pid, 0);
    ::waitpid(pid, &status, 0);
    full_run = std::max(full_run, clock::now() - t0);
  }

  std::mt19937 random(12345);
  int kept_old = 0, got_new = 0, kills = 0;
  // The kills home in on the update: later after an old record, sooner after a
  // new one, so a machine whose load changes under the test still lands on both
  // sides of it. A loaded machine just takes longer to get enough kills.
  float scale = 1.0f;
  const auto give_up = clock::now() + std::chrono::seconds(180);
  for (int i = 0;
       i < 300 && (kills < 40 || kept_old == 0 || got_new == 0) && clock::now() < give_up; ++i) {
    dir.write("flumb.yah", old_record);
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
        full_run * scale * std::uniform_int_distribution<int>(20, 120)(random) / 100);
    const pid_t pid = start_program(dir);
    ASSERT_GT(pid, 0);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) ++kills;
    const std::string after = dir.read("flumb.yah");
    ASSERT_TRUE(after == old_record || after == new_record)
        << "killed after " << delay.count() << " us the record reads '" << after << "'";
    (after == old_record ? kept_old : got_new)++;
    scale *= after == old_record ? 1.1f : 0.9f;
  }
  std::printf("%d kills: %d left the old record, %d the new one\n", kills, kept_old, got_new);
  // Kills before the update and after it both happened, so the moments between did too.
  EXPECT_GT(kept_old, 0);
  EXPECT_GT(got_new, 0);
  EXPECT_GT(kills, 10);
  RecordProperty("kills", kills);

  // A temporary file left by a kill does not stand in the way of the next update,
  // and the next update clears away what the kills left.
  dir.write("flumb.yah", old_record);
  dir.write("flumb.yah.tmp", " 7            3 \r");
  const RunResult again = run_script(dir, new_best_script);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(dir.read("flumb.yah"), new_record);
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_EQ(entry.path().filename().string().find("flumb.yah.tmp-"), std::string::npos)
        << entry.path().filename() << " left behind";
}
