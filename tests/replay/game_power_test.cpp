// The power move and the hidden sequence through the real program.
#include <gtest/gtest.h>

#include "game_trace.h"

namespace {

// The colours of the letter F at text row 9, column 1.
int letter_colour(const Picture& p) {
  // The set is ordered, so its last element is the highest colour number: the letter's colour wins
  // over a background of 0, and a blank cell gives 0.
  const auto found = colours_in(p, 0, 64, 7, 71);
  return *found.rbegin();
}

TEST(GamePower, LastsByModeAndWarnsInItsLastNinePasses) {
  // Each pair is a tick and the colour expected there. In mode 1 the picture at 113 shows the pass
  // of tick 112, with power_state 3 + 112 - 84 = 31 and colour 76; the one at 114 shows state 32
  // and colour 40. Mode 2 changes colour between states 91 and 92.
  const std::vector<std::pair<int, int>> shots = {{83, 11},  {85, 76},  {113, 76}, {114, 40},
                                                  {121, 40}, {122, 0},  {300, 76}, {376, 76},
                                                  {377, 40}, {384, 40}, {385, 0}};
  std::vector<std::string> args;
  for (const auto& [tick, colour] : shots) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(tick) + ":at" + std::to_string(tick) + ".png");
  }
  GameRun run = replay_stored_game("game_power", "", args);
  ASSERT_EQ(run.result.status, 0) << run.result.err;

  struct Power {
    float mode;
    uint64_t available, used, ends;
  };
  // The state is 1 from the available tick, jumps to 3 at the used tick and adds one a pass: in
  // mode 1 it is 39 at tick 120 and 0 at 121, in place of 40.
  for (const Power& p : {Power{1, 81, 84, 121}, Power{2, 284, 287, 384}}) {
    EXPECT_EQ(row_at(run.rows, p.available - 1)[power_state], 0);
    for (uint64_t tick = p.available; tick < p.used; ++tick) {
      EXPECT_EQ(row_at(run.rows, tick)[power_state], 1) << tick;
    }
    for (uint64_t tick = p.used; tick < p.ends; ++tick) {
      const Row& r = row_at(run.rows, tick);
      EXPECT_EQ(r[mode], p.mode);
      EXPECT_EQ(r[power_state], static_cast<float>(3 + tick - p.used)) << tick;
    }
    EXPECT_EQ(row_at(run.rows, p.ends)[power_state], 0);
    EXPECT_EQ(p.ends - p.used + 1, p.mode == 1 ? 38u : 98u) << "active passes";
  }
  // A picture at tick t shows the end of the pass of tick t - 1.
  for (const auto& [tick, colour] : shots) {
    EXPECT_EQ(letter_colour(read_png(*run.dir / ("at" + std::to_string(tick) + ".png"))), colour)
        << tick;
  }
}

TEST(GamePower, TheHiddenSequenceCarriesOverGamesAndWorksInMode4Only) {
  GameRun run = replay_stored_game("game_hidden_sequence", " 5             2 \r\n");
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const auto games = split_games(run.rows);
  ASSERT_EQ(games.size(), 5u);
  struct Game {
    float mode, cheat_at_end;
  };
  // The step reached in one game stays for the next: the first mode 4 game leaves 1, modes 1 and 3
  // do not advance it, and the second mode 4 game brings it to 3.
  const Game wants[] = {{4, 1}, {1, 1}, {3, 1}, {4, 3}, {1, 3}};
  for (size_t g = 0; g < 5; ++g) {
    EXPECT_EQ(games[g].front()[mode], wants[g].mode) << "game " << g + 1;
    EXPECT_EQ(games[g].back()[cheat_step], wants[g].cheat_at_end) << "game " << g + 1;
    // A new game takes up the walk cycle where the last one left it.
    if (g > 0) {
      EXPECT_EQ(games[g].front()[player_step],
                std::fmod(games[g - 1].back()[player_step] + 1, 7.0f))
          << "game " << g + 1;
    }
  }
  EXPECT_EQ(row_at(run.rows, 53)[cheat_step], 0) << "the second letter first";
  EXPECT_EQ(row_at(run.rows, 202)[cheat_step], 2);
  EXPECT_EQ(row_at(run.rows, 203)[power_state], 0);
  EXPECT_EQ(row_at(run.rows, 204)[power_state], 3);
  // This game is in mode 1, yet the finished sequence holds the power at 3 from its first pass.
  for (const Row& r : games[4]) EXPECT_EQ(r[power_state], 3) << r.tick;
  EXPECT_EQ(run.dir->read("flumb.yah"), " 5             2 \r\n");
}

}  // namespace
