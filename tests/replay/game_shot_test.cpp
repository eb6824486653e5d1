// The projectile through the real program.
#include <gtest/gtest.h>

#include "game_trace.h"

namespace {

TEST(GameShots, FlyEndNearTheEdgesAndPassThroughTwoItems) {
  GameRun run = replay_stored_game("game_shots");
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const auto& rows = run.rows;

  int by_travel = 0, near_edge = 0, through_two = 0;
  bool hit[3] = {};
  for (size_t n = 1; n < rows.size(); ++n) {
    const FoodEvents food = food_events(rows[n - 1], rows[n]);
    // Hits add up over the passes of one flight, since a shot may remove its two items in
    // different passes.
    for (int slot = 1; slot <= 2; ++slot) hit[slot] = hit[slot] || food.shot[slot];
    // Travel grows by one a pass and stays under 20 in flight, so a last row with 19 counts as a
    // full-length flight and a lower one as ended near an edge. Clearing the hits keeps two
    // flights from counting as one.
    if (in_flight(rows[n - 1]) && !in_flight(rows[n])) {
      (rows[n - 1][shot_travel] == 19 ? by_travel : near_edge) += 1;
      if (hit[1] && hit[2]) ++through_two;
      hit[1] = hit[2] = false;
    }
  }
  EXPECT_GE(by_travel, 1);
  EXPECT_GE(near_edge, 3);
  EXPECT_EQ(through_two, 1);
  EXPECT_EQ(rows.back().key, "Esc");
  EXPECT_TRUE(in_flight(rows.back())) << "Escape after Space with the shot in flight";
}

}  // namespace
