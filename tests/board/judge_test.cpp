// The judge: what it reads of a replay's end, and a runner that misbehaves
// costs a bounded time and enters nothing.
#include "board/judge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/run_support.h"

namespace {

TEST(Judge, ReadsEachGameOfTheReportAndNothingElse) {
  struct Case {
    const char* what;
    std::string output;
    // An empty list and nullopt are different answers: a report with no ranked game in it is still
    // readable, while one that contradicts itself is refused whole.
    std::optional<std::vector<JudgedGame>> games;
  };
  const std::string farewell = "Thanks for actually playing the flumberdash game.\n";
  // Ticks run from the game's start to the last level reached, not to its end: started at 10,
  // level 3 at 900, ended at 950 gives 890. A game that reaches no further level gets 0, though 40
  // ticks pass between its start at 50 and its end at 90. Level 0 is practice and is left out
  // without spoiling the games around it.
  const std::vector<Case> cases{
      {"no game", farewell, std::vector<JudgedGame>{}},
      {"one game lost at once",
       "50 # game started: mode 2, level 1\n" + farewell + "90 # game ended: level 1\n",
       std::vector<JudgedGame>{{2, 1, 0}}},
      {"levels: the time to the last one reached",
       "10 # game started: mode 4, level 1\n400 # level reached: 2\n900 # level reached: 3\n"
       "950 # game ended: level 3, the record raised\n",
       std::vector<JudgedGame>{{4, 3, 890}}},
      {"practice never enters",
       "5 # game started: mode 1, level 0\n60 # game ended: level 0\n"
       "70 # game started: mode 3, level 1\n80 # game ended: level 1\n",
       std::vector<JudgedGame>{{3, 1, 0}}},
      {"a game without its end", "5 # game started: mode 1, level 1\n", std::nullopt},
      {"an end without a game", "5 # game ended: level 1\n", std::nullopt},
      {"two starts", "5 # game started: mode 1, level 1\n6 # game started: mode 1, level 1\n",
       std::nullopt},
      {"a level skipped",
       "5 # game started: mode 1, level 1\n9 # level reached: 3\n10 # game ended: level 3\n",
       std::nullopt},
      {"an end at another level", "5 # game started: mode 1, level 1\n10 # game ended: level 7\n",
       std::nullopt},
      {"mode 5", "5 # game started: mode 5, level 1\n10 # game ended: level 1\n", std::nullopt},
      {"an unknown note", "5 # the record is 99\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(read_game_report(c.output), c.games) << c.what;
}

TEST(Judge, TheBestGameIsTheHighestLevelThenTheFewestTicksThenTheFirst) {
  EXPECT_EQ(best_game({}), std::nullopt);
  // The first game has the fewest ticks but only level 2, so it loses to all of level 3. There 900
  // loses to 700, and of the two equal games at 700 the one earlier in the list wins.
  const std::vector<JudgedGame> games{{1, 2, 500}, {3, 3, 900}, {2, 3, 700}, {4, 3, 700}};
  EXPECT_EQ(best_game(games), (JudgedGame{2, 3, 700}));
}

// A runner that hangs, floods, fails or burns its CPU: stopped, and no verdict
// to enter. The wall clock is the bound for a hang alone, so that a loaded
// machine (a core shared by many) still meets the CPU limit first.
TEST(Judge, ARunnerThatMisbehavesIsStoppedAndEntersNothing) {
  ScratchDir dir(false);
  using std::chrono::milliseconds;
  struct Case {
    const char* what;
    std::string script;
    milliseconds wall;
    Verdict verdict;
  };
  // The cases "fails" and "ends well" print the same complete game, so the exit status alone
  // separates refused from judged. With exec, the shell becomes sleep or yes instead of waiting on
  // a child, so stopping the runner stops the program itself.
  const std::vector<Case> cases{
      {"hangs", "exec /bin/sleep 60", milliseconds(200), Verdict::busy},
      {"floods its output", "exec /usr/bin/yes '1 # game started: mode 1, level 1'",
       milliseconds(60000), Verdict::refused},
      {"fails", "echo '5 # game started: mode 1, level 1'; echo '6 # game ended: level 1'; exit 1",
       milliseconds(60000), Verdict::refused},
      {"burns its CPU", "while :; do :; done", milliseconds(60000), Verdict::refused},
      {"ends well", "echo '5 # game started: mode 1, level 1'; echo '6 # game ended: level 1'",
       milliseconds(60000), Verdict::judged},
  };
  for (const Case& c : cases) {
    JudgeLimits limits;
    limits.cpu_seconds = 1;
    limits.wall = c.wall;
    limits.largest_output = 1 << 16;
    const std::string program = (dir / "runner").string();
    // The runner is started by its path, so it needs both the #! line and the execute bit set
    // next.
    dir.write("runner", "#!/bin/sh\n" + c.script + "\n");
    ::chmod(program.c_str(), 0755);
    Judge judge(program, 1, limits);
    const auto t0 = std::chrono::steady_clock::now();
    const Judgement j = judge.judge("flumberdash-keys 1\nstart 0\n");
    EXPECT_EQ(j.verdict, c.verdict) << c.what;
    // Only the hang is timed: its wall limit is 200 ms and the sleep lasts 60 s, so 5 s leaves
    // room for a slow machine and still proves that the sleep was cut short.
    if (c.verdict == Verdict::busy) {
      EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5)) << c.what;
    }
    std::filesystem::remove(program);
  }
}

}  // namespace
