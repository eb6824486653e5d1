// Level ends through the real program: the level-complete and game-over screens,
// the weight from pass to pass, and the record file at the end of a game.
#include <gtest/gtest.h>

#include "game_trace.h"

namespace {

// Tells the two level-end screens apart by colour alone: the strip at y 56 to 63 holds colour 40
// on the level-complete screen and not on the game-over one, while the other lines must show on
// both.
void expect_screen_text(const Picture& p, bool level_line) {
  EXPECT_EQ(colours_in(p, 120, 56, 167, 63).count(40), level_line ? 1u : 0u) << "LEVEL";
  for (int row : {10, 11, 12})
    EXPECT_TRUE(colours_in(p, 24, row * 8 - 8, 295, row * 8 - 1).count(103)) << row;
  EXPECT_TRUE(colours_in(p, 48, 104, 271, 111).count(10)) << "You now weight";
  EXPECT_TRUE(colours_in(p, 64, 136, 255, 143).count(93)) << "Press ENTER to continue.";
  EXPECT_EQ(colours_in(p, 0, 0, 319, 199).count(2), 0u) << "no field";
}

TEST(GameLevels, Level1WithoutGainIsWonInPass351) {
  // The picture at tick 402 falls inside the wait of pass 351, which starts at tick 400; the next
  // pass starts at 404.
  GameRun run = replay_stored_game("game_level_complete", " 1             1 \r\n",
                                   {"--screenshot-at", "402:complete.png"});
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const auto& rows = run.rows;
  ASSERT_GT(rows.size(), 360u);

  EXPECT_EQ(rows[0][weight], 499);
  EXPECT_EQ(rows[0][level], 1);
  // Level 1 starts at 499 and loses a pound a pass. With cheat_step at 3 the power stays on, so
  // meals add nothing and the weight is exactly 500 - pass: 496 in pass 4, 150 in pass 350.
  for (int pass = 4; pass <= 350; ++pass) {
    ASSERT_EQ(rows[pass - 1][cheat_step], 3) << pass;
    ASSERT_EQ(rows[pass - 1][weight], 500 - pass) << pass;
  }
  EXPECT_EQ(rows[349][weight], 150);
  // The pass after weight 150 already holds the new level's start weight, 500 * 2 - 1 = 999.
  const Row& won = rows[350];  // pass 351
  EXPECT_EQ(won.tick, 400u);
  EXPECT_EQ(won[level], 2);
  EXPECT_EQ(won[weight], 999);
  EXPECT_EQ(won[player_x], 155);
  EXPECT_EQ(won[player_y], 93);
  EXPECT_EQ(won[player_step], 1);
  EXPECT_EQ(won[shot_dir], 0);
  EXPECT_EQ(rows[351].tick, 404u) << "Enter at tick 403 ended the screen's wait";
  EXPECT_EQ(rows[351][weight], 998);

  bool free_meal = false;
  for (const auto& [row, slot] : meals(rows)) free_meal = free_meal || row[power_state] >= 2;
  EXPECT_TRUE(free_meal) << "something was eaten with the power on";

  expect_screen_text(read_png(*run.dir / "complete.png"), true);

  // Escape came by the poll after a turn: the player was drawn twice in that pass.
  const Row& last = rows.back();
  EXPECT_EQ(last.key, "Esc");
  EXPECT_EQ(last[player_step], std::fmod(rows[rows.size() - 2][player_step] + 2, 7.0f));
  EXPECT_EQ(run.dir->read("flumb.yah"), " 2             4 \r\n");
  EXPECT_EQ(run.dir->read("flumb.yah").size(), 19u);
}

TEST(GameLevels, ARunEndedDuringAGameKeepsTheRecordToo) {
  // Cut off at tick 410, this trace cannot match the full stored one, so the run goes without the
  // comparison that replay_stored_game makes.
  GameRun run = run_game_keys("game_level_complete", " 1             3 \r\n", {"--until", "410"});
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.rows.back().tick, 409u);
  EXPECT_EQ(run.rows.back()[level], 2);
  EXPECT_EQ(run.dir->read("flumb.yah"), " 2             4 \r\n");
}

TEST(GameLevels, Mode3GameOverStartsTheLevelAgain) {
  GameRun run = replay_stored_game("game_over", "1,3\r\n", {"--screenshot-at", "724:over.png"});
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const auto& rows = run.rows;

  // The limit is 500 * level + 650, which is 1150 on level 1. The row that reaches it still
  // belongs to the lost try; the restart shows in the row after.
  size_t lost = 0;
  while (lost < rows.size() && rows[lost][weight] < 1150) ++lost;
  ASSERT_LT(lost + 2, rows.size()) << "the weight never reached the limit";
  EXPECT_EQ(rows[lost].pass, 672);
  const Row& again = rows[lost + 1];
  EXPECT_EQ(again[level], 1);
  EXPECT_EQ(again[weight], 499);
  EXPECT_EQ(again[player_x], 155);
  EXPECT_EQ(again[player_y], 93);
  EXPECT_EQ(again[power_state] <= 1, true);
  EXPECT_EQ(rows[lost + 2].tick, 726u);
  expect_screen_text(read_png(*run.dir / "over.png"), false);

  // A power that is available but unused has state 1 and does not stop a meal from adding weight;
  // states from 2 up do.
  bool available_meal = false;
  for (const auto& [row, slot] : meals(rows))
    available_meal = available_meal || row[power_state] == 1;
  EXPECT_TRUE(available_meal) << "something was eaten while the power was only available";

  // Escape came by the poll after a Space while the shot flew.
  EXPECT_EQ(rows.back().key, "Esc");
  EXPECT_TRUE(in_flight(rows.back()));
  EXPECT_EQ(run.dir->read("flumb.yah"), "1,3\r\n") << "level 1 is no new record";
}

}  // namespace
