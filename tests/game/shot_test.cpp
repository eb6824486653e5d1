/*
 * Fires shots from chosen player positions and follows them through update_shot, comparing the
 * shot's fields in the shared game object and its 36 pixels on the screen. The firing pass already
 * includes the first move; later passes carry the shot on until its direction goes back to 0,
 * which is how the tests see that it has ended. A shot is found by colour, shot_colour plus 1 to 4
 * for its four frames. The last two tests check that erasing removes exactly the square that was
 * drawn.
 */
#include <gtest/gtest.h>

#include "play_fixture.h"

namespace {

// Adds up the four frame colours, so the shot is counted whichever frame it was drawn in.
int shot_pixels() {
  int n = 0;
  for (int f = 1; f <= 4; ++f) n += count_pixels(shot_colour + f);
  return n;
}

void fire_from(float x, float y, float dir) {
  game.player_x = x;
  game.player_y = y;
  game.player_dir = dir;
  game.key_text = " ";
  update_shot();
  // Cleared so that the caller's later passes run without a Space.
  game.key_text = "";
}

TEST(UpdateShot, StartsAtTheNoseAndMovesOnceInTheFiringPass) {
  struct Case {
    float dir, start_dx, start_dy, move_dx, move_dy;
  };
  // Start offsets are from the player's position and the move is added in the same pass. Direction
  // 2 from (150, 100) starts at (158, 97) and ends the pass at (160.5, 92). All values are whole
  // or half numbers, which floats hold exactly, so they can be compared for equality.
  const Case cases[] = {
      {1, 5, -3, 0, -5.5f},  {2, 8, -3, 2.5f, -5},   {3, 10, -1, 4, -4},   {4, 13, 2, 5, -2.5f},
      {5, 13, 5, 5.5f, 0},   {6, 12, 7, 5, 2.5f},    {7, 12, 10, 4, 4},    {8, 8, 11, 2.5f, 5},
      {9, 5, 12, 0, 5.5f},   {10, 3, 11, -2.5f, 5},  {11, 1, 9, -4, 4},    {12, -1, 7, -5, 2.5f},
      {13, -2, 5, -5.5f, 0}, {14, -2, 2, -5, -2.5f}, {15, -1, -1, -4, -4}, {16, 2, -3, -2.5f, -5},
  };
  for (const Case& c : cases) {
    start_play_test();
    fire_from(150, 100, c.dir);
    EXPECT_EQ(game.shot_x, 150 + c.start_dx + c.move_dx) << "direction " << c.dir;
    EXPECT_EQ(game.shot_y, 100 + c.start_dy + c.move_dy) << "direction " << c.dir;
    EXPECT_EQ(game.shot_dir, c.dir);
    EXPECT_EQ(game.shot_travel, 1);
    EXPECT_EQ(game.shot_frame, 1);
    EXPECT_EQ(count_pixels(shot_colour + 1), 36) << "direction " << c.dir;
    // The next pass moves it once more, and a Space then does not fire again.
    game.key_text = " ";
    update_shot();
    EXPECT_EQ(game.shot_x, 150 + c.start_dx + 2 * c.move_dx) << "direction " << c.dir;
    EXPECT_EQ(game.shot_y, 100 + c.start_dy + 2 * c.move_dy) << "direction " << c.dir;
  }
}

TEST(UpdateShot, FliesTwentyMovesAndCyclesItsFrames) {
  start_play_test();
  fire_from(150, 100, 5);
  EXPECT_EQ(game.shot_x, 168.5f);
  for (int pass = 2; pass <= 19; ++pass) {
    update_shot();
    EXPECT_EQ(game.shot_x, 163 + 5.5f * static_cast<float>(pass)) << pass;
    // The stored frame wraps to 0 at pass 4, while the pixels drawn in that pass still have the
    // fourth colour, shot_colour + 4.
    EXPECT_EQ(game.shot_frame, static_cast<float>(pass % 4)) << pass;
    EXPECT_EQ(count_pixels(shot_colour + (pass - 1) % 4 + 1), 36) << pass;
  }
  EXPECT_EQ(game.shot_x, 267.5f);
  // The twentieth move ends the shot in the open field: its fields all return to 0 and its pixels
  // go, rather than it being drawn at 273.
  update_shot();
  EXPECT_EQ(game.shot_x, 0);
  EXPECT_EQ(game.shot_y, 0);
  EXPECT_EQ(game.shot_dir, 0);
  EXPECT_EQ(game.shot_travel, 0);
  EXPECT_EQ(game.shot_frame, 0);
  EXPECT_EQ(shot_pixels(), 0);
}

TEST(UpdateShot, EndsNearTheEdges) {
  struct Case {
    float x, y, dir;
    int moves;  // the move in which it ends
  };
  const Case cases[] = {
      {150, 20, 1, 1},   // starts at y 17, moves to 11.5
      {150, 23, 1, 1},   // 20 to 14.5
      {150, 27, 1, 2},   // 24 to 18.5, then 13
      {20, 100, 13, 1},  // 18 to 12.5
      {23, 100, 13, 1},  // 21 to 15.5
      {275, 100, 5, 2},  // 288 to 293.5, then 299
      {285, 100, 5, 1},  // 298 to 303.5
      {150, 160, 9, 2},  // 172 to 177.5, then 183
      {150, 166, 9, 1},  // 178 to 183.5
  };
  for (const Case& c : cases) {
    start_play_test();
    fire_from(c.x, c.y, c.dir);
    int moves = 1;
    // The firing pass counts as move 1. The limit of 30 lies above the twenty moves a shot can
    // make, so a shot that failed to end gives a failure instead of an endless loop.
    while (game.shot_dir > 0 && moves < 30) {
      update_shot();
      ++moves;
    }
    EXPECT_EQ(moves, c.moves) << c.x << "," << c.y << " dir " << c.dir;
    EXPECT_EQ(shot_pixels(), 0) << c.x << "," << c.y << " dir " << c.dir;
  }
}

// put_sprite rounds a half-pixel corner to even; the erase must start from the
// same pixel or a column (or row) of the old shot stays behind.
TEST(EraseShot, LeavesNoTrailAtHalfPixelPositions) {
  for (float dir = 1; dir <= 16; ++dir) {
    start_play_test();
    fire_from(150, 95, dir);
    while (game.shot_dir > 0) {
      // More than 36 would be a trail left by the last erase, fewer a shot drawn only in part.
      ASSERT_EQ(shot_pixels(), 36)
          << "direction " << dir << " at " << game.shot_x << "," << game.shot_y;
      update_shot();
    }
    EXPECT_EQ(shot_pixels(), 0) << "direction " << dir;
  }
}

TEST(EraseShot, FillsTheSixBySixSquareFromItsPixel) {
  struct Case {
    float x, y;
    int left, top;
  };
  // Halves go to the even neighbour: 12.5 to 12 and 20.5 to 20, but 13.5 to 14 and 21.5 to 22.
  for (const Case c : {Case{40, 60, 40, 60}, Case{12.5f, 20, 12, 20}, Case{13.5f, 20.5f, 14, 20},
                       Case{13, 21.5f, 13, 22}}) {
    start_play_test();
    // The whole screen gets another colour first, so the pixels of field_colour counted below are
    // just those the erase wrote.
    fill_box(0, 0, 319, 199, 9);
    game.shot_x = c.x;
    game.shot_y = c.y;
    erase_shot();
    EXPECT_EQ(count_pixels(field_colour), 36) << c.x << "," << c.y;
    EXPECT_EQ(pixel_at(c.left, c.top), field_colour) << c.x << "," << c.y;
    // Two opposite corners together with the count of 36 fix the square's place and size.
    EXPECT_EQ(pixel_at(c.left + 5, c.top + 5), field_colour) << c.x << "," << c.y;
  }
}

}  // namespace
