/*
 * Tests stepping, drawing, erasing and bouncing on their own, through the shared game state. The
 * step and bounce tests set just the position and direction and start no platform. Drawing and
 * erasing need the sprites and field of start_play_test(), which also leaves the player drawn in
 * frame A at (155, 95).
 */
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace {

TEST(StepPlayer, MovesByTheStepOfItsDirection) {
  struct Case {
    float dir, x, y;
  };
  // Directions run clockwise from 1, straight up, with 2 pixels along the longer axis: 4 goes 2
  // right and 1 up. 0 and 17 lie outside 1 to 16 and move nothing.
  const Case cases[] = {{1, 155, 93},  {2, 156, 93},  {3, 157, 93},  {4, 157, 94},  {5, 157, 95},
                        {6, 157, 96},  {7, 157, 97},  {8, 156, 97},  {9, 155, 97},  {10, 154, 97},
                        {11, 153, 97}, {12, 153, 96}, {13, 153, 95}, {14, 153, 94}, {15, 153, 93},
                        {16, 154, 93}, {0, 155, 95},  {17, 155, 95}};
  for (const Case& c : cases) {
    game.player_x = 155;
    game.player_y = 95;
    game.player_dir = c.dir;
    step_player();
    EXPECT_EQ(game.player_x, c.x) << "direction " << c.dir;
    EXPECT_EQ(game.player_y, c.y) << "direction " << c.dir;
  }
}

TEST(StepPlayer, KeepsACoordinateThatWouldLeaveTheField) {
  struct Case {
    float x, y, dir, new_x, new_y;
  };
  // x stays within 10 to 295 and y within 10 to 176, each judged alone. A step too far is dropped,
  // not shortened: from x 11, direction 13 would give 9, so x stays 11. From (294, 100), direction
  // 4 loses its x move and keeps its y move.
  const Case cases[] = {
      {10, 100, 13, 10, 100},  {11, 100, 13, 11, 100},  {12, 100, 13, 10, 100},
      {295, 100, 5, 295, 100}, {294, 100, 4, 294, 99},  {100, 10, 1, 100, 10},
      {100, 11, 2, 101, 11},   {100, 176, 9, 100, 176}, {100, 175, 8, 101, 175},
      {10, 10, 15, 10, 10},    {10, 10, 14, 10, 10},    {295, 176, 7, 295, 176},
  };
  for (const Case& c : cases) {
    game.player_x = c.x;
    game.player_y = c.y;
    game.player_dir = c.dir;
    step_player();
    EXPECT_EQ(game.player_x, c.new_x) << c.x << "," << c.y << " dir " << c.dir;
    EXPECT_EQ(game.player_y, c.new_y) << c.x << "," << c.y << " dir " << c.dir;
  }
}

TEST(DrawPlayer, ShowsFrameAThreeTimesThenFrameBFourTimes) {
  start_play_test();
  game.player_step = 0;
  // The step before the draw picks the frame: 0 to 2 show A, 3 to 6 show B, and after 6 the count
  // returns to 0.
  const int expected[] = {frame_a_colour, frame_a_colour, frame_a_colour, frame_b_colour,
                          frame_b_colour, frame_b_colour, frame_b_colour, frame_a_colour};
  const float steps_after[] = {1, 2, 3, 4, 5, 6, 0, 1};
  for (int i = 0; i < 8; ++i) {
    draw_player();
    EXPECT_EQ(pixel_at(160, 100), expected[i]) << "draw " << i + 1;
    EXPECT_EQ(game.player_step, steps_after[i]) << "draw " << i + 1;
  }
}

TEST(DrawPlayer, FrameBLeavesTheBottomRowAsItWas) {
  start_play_test();
  game.player_step = 3;
  draw_player();
  // Frame B is 14 rows high, 95 to 108, so row 109 keeps what was there.
  EXPECT_EQ(pixel_at(155, 95 + 13), frame_b_colour);
  EXPECT_EQ(pixel_at(155, 95 + 14), frame_a_colour);  // from set_up_level
}

TEST(DrawPlayer, WithoutADirectionDrawsNoSpriteButCountsAndRings) {
  start_play_test();
  // The set-up has already drawn the player, which would spoil the zero count below.
  erase_player();
  game.player_dir = 17;
  game.player_step = 2;
  game.power_state = 2;
  draw_player();
  EXPECT_EQ(game.player_step, 3);
  EXPECT_EQ(count_pixels(frame_a_colour) + count_pixels(frame_b_colour), 0);
  EXPECT_EQ(count_pixels(ring_colour), 52);
}

TEST(ErasePlayer, FillsItsBoxAndWipesTheRingWhileThePowerIsActive) {
  struct Case {
    float power_state;
    int ring_pixels_drawn;
  };
  // A power_state of 1 is not active yet: the ring appears at 2 and 57 only.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{2, 52}, Case{57, 52}}) {
    start_play_test();
    game.power_state = c.power_state;
    draw_player();
    EXPECT_EQ(count_pixels(ring_colour), c.ring_pixels_drawn) << c.power_state;
    erase_player();
    EXPECT_EQ(count_pixels(ring_colour), 0) << c.power_state;
    EXPECT_EQ(count_pixels(frame_a_colour), 0) << c.power_state;
    for (int y = 95; y <= 109; ++y) {
      for (int x = 155; x <= 170; ++x) ASSERT_EQ(pixel_at(x, y), field_colour) << x << "," << y;
    }
  }
}

TEST(BouncePlayer, ReversesOnlyTowardsTheWall) {
  struct Case {
    float x, y, dir, new_dir;
  };
  const Case cases[] = {
      // top: 14..16 and 1..4 turn back; 5 and 13 walk along
      {100, 19, 14, 6},
      {100, 19, 1, 9},
      {100, 19, 4, 12},
      {100, 19, 5, 5},
      {100, 19, 13, 13},
      {100, 20, 1, 1},
      // right: 2..8
      {285, 100, 2, 10},
      {285, 100, 8, 16},
      {285, 100, 1, 1},
      {285, 100, 9, 9},
      {284, 100, 5, 5},
      // left: 10..16
      {19, 100, 10, 2},
      {19, 100, 16, 8},
      {19, 100, 9, 9},
      {20, 100, 13, 13},
      // bottom: 6..12
      {100, 167, 6, 14},
      {100, 167, 12, 4},
      {100, 167, 5, 5},
      {100, 166, 9, 9},
      // corners: each test sees the one before
      {19, 19, 2, 2},
      {19, 19, 15, 7},
      {285, 167, 7, 15},
      {285, 19, 3, 11},
  };
  // Reversing is 8 directions on, wrapped at 16. The top is tried before the left: at (19, 19)
  // direction 2 becomes 10 at the top and 2 again at the left, whereas the other order would end
  // on 10.
  for (const Case& c : cases) {
    game.player_x = c.x;
    game.player_y = c.y;
    game.player_dir = c.dir;
    bounce_player();
    EXPECT_EQ(game.player_dir, c.new_dir) << c.x << "," << c.y << " dir " << c.dir;
  }
}

}  // namespace
