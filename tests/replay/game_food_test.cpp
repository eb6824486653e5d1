// Food through the real program: both slots and their gains, practice, and the
// player's walk into the top-left corner.
#include <gtest/gtest.h>

#include "game_trace.h"

namespace {

TEST(GameFood, BothSlotsInModes2And4WithTheirGains) {
  GameRun run = replay_stored_game("game_two_slots", " 9             1 \r\n");
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const auto games = split_games(run.rows);
  ASSERT_EQ(games.size(), 2u);
  struct Want {
    float mode, slot1_gain;
  };
  const Want wants[] = {{2, 75}, {4, 150}};
  for (int g = 0; g < 2; ++g) {
    EXPECT_EQ(games[g][0][mode], wants[g].mode);
    std::set<float> gains[3];
    for (const auto& [row, slot] : meals(games[g])) {
      const Row& before = games[g][static_cast<size_t>(row.pass - games[g][0].pass - 1)];
      gains[slot].insert(row[weight] - before[weight] + 1);
    }
    EXPECT_TRUE(gains[1].count(wants[g].slot1_gain)) << "mode " << wants[g].mode;
    EXPECT_TRUE(gains[2].count(100)) << "mode " << wants[g].mode;
  }
  EXPECT_EQ(run.dir->read("flumb.yah"), " 9             1 \r\n");
}

TEST(GameFood, PracticeEatsForNothingAndTheCornerShuttles) {
  GameRun run = replay_stored_game("game_corner", "", {"--screenshot-at", "300:practice.png"});
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const auto& rows = run.rows;
  for (const Row& r : rows) {
    ASSERT_EQ(r[level], 0);
    ASSERT_EQ(r[weight], 0);
  }
  EXPECT_FALSE(meals(rows).empty());
  EXPECT_EQ(colours_in(read_png(*run.dir / "practice.png"), 56, 0, 319, 7).count(40), 0u)
      << "no weight line";

  // Top then left turn the player in the same pass at (19, 19); at (20, 17) only the top.
  for (uint64_t tick = 121; tick <= 132; ++tick) {
    const Row& r = row_at(rows, tick);
    const bool odd = (tick - 121) % 2 == 1;
    EXPECT_EQ(r[player_x], odd ? 20 : 19) << tick;
    EXPECT_EQ(r[player_y], odd ? 17 : 19) << tick;
    EXPECT_EQ(r[player_dir], odd ? 10 : 2) << tick;
  }
  // Left at (20, 17) facing 10 gives 9, straight down and out.
  for (uint64_t tick = 133; tick <= 140; ++tick) {
    const Row& r = row_at(rows, tick);
    EXPECT_EQ(r[player_dir], 9) << tick;
    EXPECT_EQ(r[player_x], 20) << tick;
    EXPECT_EQ(r[player_y], static_cast<float>(19 + 2 * (tick - 133))) << tick;
  }
}

}  // namespace
