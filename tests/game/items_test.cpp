/*
 * Runs update_item_slot() and checks what a pass does to an item: eating, creeping, a shot's hit
 * and a new item; drawing is tested last. Each test starts a fresh game, lays out the item and,
 * where the spawn roll matters, sets the generator just before the call. Results are read from
 * game and by counting pixels, since each kind has its own colour.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/random.h"
#include "play_fixture.h"

namespace {

// Puts an item of a kind into a slot as the spawn roll would leave it.
void place(int slot, float x, float y, float kind) {
  // Each size is one less than the sprite's, as a box includes both its edges: 30 x 10 covers 31 x
  // 11 pixels.
  const float sizes[4][2] = {{30, 10}, {25, 10}, {28, 14}, {16, 18}};
  const int k = static_cast<int>(kind);
  // The writes below go by position, so the slot's six members must stay floats in this order.
  float* fields = slot == 1 ? &game.item1_x : &game.item2_x;  // x y w h kind state
  fields[0] = x;
  fields[1] = y;
  fields[2] = sizes[k][0];
  fields[3] = sizes[k][1];
  fields[4] = kind;
  fields[5] = 0;
  if (slot == 1) draw_item1();
  if (slot == 2) draw_item2();
}

// A generator state whose next spawn roll fails.
void no_spawn_next() {
  // A roll of 3 out of 25 brings no item; the tests that want one use 10.
  set_random_state(*find_state(25, 3, [](uint32_t) { return true; }));
}

TEST(UpdateItemSlot, EatingAddsTheSlotsGainOutsidePracticeAndPower) {
  struct Case {
    float level, mode;
    int slot;
    float power_state, gain;
  };
  // Slot 1 gives 75 or 150 by mode and slot 2 gives 100. Level 0 and a power_state of 2 or 57
  // cancel the gain, while a power_state of 1 leaves it alone.
  const Case cases[] = {
      {1, 1, 1, 0, 75},  {1, 2, 1, 0, 75}, {1, 3, 1, 0, 150}, {1, 4, 1, 0, 150}, {1, 2, 2, 0, 100},
      {1, 4, 2, 0, 100}, {1, 1, 1, 1, 75}, {1, 4, 2, 1, 100}, {1, 1, 1, 2, 0},   {1, 4, 2, 57, 0},
      {0, 3, 1, 0, 0},   {0, 4, 2, 1, 0},  {3, 3, 1, 0, 150},
  };
  for (const Case& c : cases) {
    start_play_test(c.level, c.mode);
    game.power_state = c.power_state;
    const float before = game.weight;
    place(c.slot, 150, 90, 0);
    // The emptied slot rolls for a new item in the same pass; a successful roll would overwrite
    // the values expected below.
    no_spawn_next();
    update_item_slot(c.slot);
    EXPECT_EQ(game.weight - before, c.gain)
        << "level " << c.level << " mode " << c.mode << " slot " << c.slot;
    const float* fields = c.slot == 1 ? &game.item1_x : &game.item2_x;
    EXPECT_EQ(fields[0], 0);
    EXPECT_EQ(fields[1], 0);
    EXPECT_EQ(fields[5], 1);
    EXPECT_EQ(count_pixels(item_colour), 0);
  }
}

TEST(UpdateItemSlot, TheBoxesMustOverlapToEat) {
  struct Case {
    float x, y;
    bool eaten;
  };
  // kind 0 (30 x 10) against the player's 15 x 14 box at (155, 95)
  const Case cases[] = {{126, 86, true},   {125, 86, false}, {169, 108, true}, {170, 100, false},
                        {150, 109, false}, {150, 85, false}, {140, 86, true}};
  // Touching edges do not count: an item at x 126 reaches 156, past the player's 155, and is
  // eaten, but one at 125 ends on 155 and is not.
  for (const Case& c : cases) {
    start_play_test(1, 1);
    place(1, c.x, c.y, 0);
    no_spawn_next();
    update_item_slot(1);
    EXPECT_EQ(game.weight, c.eaten ? 575 : 500) << c.x << "," << c.y;
  }
}

TEST(UpdateItemSlot, CreepsTowardsThePlayerAndHoldsBackInModes2And4) {
  struct Case {
    float mode, kind, x, y, new_x, new_y;
  };
  // The player stands at (155, 95). Mode 1 creeps 2 on each axis, or 4 on one when the other is
  // level. From x 279 the item is first pushed 4 off the edge, then creeps 2, giving 273. Modes 2
  // and 4 take one pixel back, so x 50 goes to 51, and a level axis slips by -1: y 95 becomes 94.
  const Case cases[] = {
      {1, 3, 50, 30, 52, 32},     {1, 3, 250, 150, 248, 148}, {1, 3, 100, 95, 104, 95},
      {1, 3, 155, 50, 155, 54},   {1, 0, 279, 50, 273, 52},   {1, 3, 14, 50, 20, 52},
      {1, 3, 100, 170, 102, 164}, {1, 3, 100, 4, 102, 10},    {2, 3, 50, 30, 51, 31},
      {2, 3, 100, 95, 103, 94},   {4, 3, 250, 150, 249, 149}, {4, 3, 155, 50, 154, 53},
      {3, 3, 50, 30, 52, 32},
  };
  for (const Case& c : cases) {
    start_play_test(1, c.mode);
    place(1, c.x, c.y, c.kind);
    update_item_slot(1);
    EXPECT_EQ(game.item1_x, c.new_x) << "mode " << c.mode << " from " << c.x << "," << c.y;
    EXPECT_EQ(game.item1_y, c.new_y) << "mode " << c.mode << " from " << c.x << "," << c.y;
    const int colour = item_colour + static_cast<int>(c.kind);
    EXPECT_EQ(pixel_at(static_cast<int>(c.new_x), static_cast<int>(c.new_y)), colour);
    const int w = static_cast<int>(game.item1_w) + 1, h = static_cast<int>(game.item1_h) + 1;
    EXPECT_EQ(count_pixels(colour), w * h) << "the old place is erased";
  }
}

TEST(UpdateItemSlot, AnItemPushedPastTheRightEdgeComesBackFourPixelsAPass) {
  start_play_test(1, 1);
  game.player_x = 295;  // to the right of the item: creeping adds 2 a pass
  place(1, 279, 50, 0);
  // While the item is too far right it is pushed back 4 and creeps forward 2, a net -2. At 269 the
  // push stops and the creep alone takes it to 271.
  const float expected[] = {277, 275, 273, 271, 269, 271};
  for (float x : expected) {
    update_item_slot(1);
    EXPECT_EQ(game.item1_x, x);
  }
}

// Predicts the routine's draws: x from 20 to 279, then y from 20 to 159. A candidate takes two
// draws, so candidate(n) skips 2n states.
struct Draws {
  uint32_t state;  // after the spawn roll
  float x() const { return draw_of(next_state(state), 260) + 20; }
  float y() const { return draw_of(next_state(next_state(state)), 140) + 20; }
  Draws candidate(int n) const {
    Draws d{state};
    for (int i = 0; i < 2 * n; ++i) d.state = next_state(d.state);
    return d;
  }
};

// With the player at (155, 95) the zone spans x 75 to 235 and y 15 to 175. Every y that can be
// drawn lies inside, so x alone decides.
bool in_zone(float x, float y) {
  return 155 - 80 <= x && 95 - 80 <= y && 155 + 80 >= x && 95 + 80 >= y;
}

TEST(UpdateItemSlot, ANewItemIsPlacedOutsideThePlayersZone) {
  struct Case {
    const char* what;
    std::function<bool(Draws)> draws;
    int candidate_used;
  };
  const Case cases[] = {
      {"far left at once", [](Draws d) { return d.x() < 60; }, 0},
      {"one pixel outside the edge", [](Draws d) { return d.x() == 74; }, 0},
      {"on the zone's edge, drawn again",
       [](Draws d) { return d.x() == 75 && !in_zone(d.candidate(1).x(), d.candidate(1).y()); }, 1},
      {"inside twice",
       [](Draws d) {
         return in_zone(d.x(), d.y()) && in_zone(d.candidate(1).x(), d.candidate(1).y()) &&
                d.candidate(2).x() > 240;
       },
       2},
  };
  for (const Case& c : cases) {
    start_play_test(1, 1);
    const auto start = find_state(25, 10, [&](uint32_t s) { return c.draws(Draws{s}); });
    ASSERT_TRUE(start) << c.what;
    set_random_state(*start);
    update_item_slot(1);
    const Draws used = Draws{next_state(*start)}.candidate(c.candidate_used);
    // The kind is drawn after the accepted place, and the final generator state shows that no draw
    // was added or skipped.
    const uint32_t kind_state = used.candidate(1).state;
    EXPECT_EQ(game.item1_state, 0) << c.what;
    EXPECT_EQ(game.item1_kind, draw_of(next_state(kind_state), 4)) << c.what;
    EXPECT_EQ(random_state(), next_state(kind_state)) << c.what << ": draws taken";
    // then held back from the right edge and crept one step
    EXPECT_LE(std::abs(game.item1_x - used.x()), 6) << c.what;
    EXPECT_EQ(std::abs(game.item1_y - used.y()), 2) << c.what;
  }
}

TEST(UpdateItemSlot, AnEatenItemCanComeBackInTheSamePass) {
  start_play_test(1, 1);
  place(1, 150, 90, 1);
  set_random_state(*find_state(25, 10, [](uint32_t) { return true; }));
  update_item_slot(1);
  EXPECT_EQ(game.weight, 575);
  EXPECT_EQ(game.item1_state, 0);
  EXPECT_GT(game.item1_x, 0);
  EXPECT_GT(game.item1_y, 0);
  EXPECT_EQ(count_pixels(item_colour + static_cast<int>(game.item1_kind)),
            static_cast<int>((game.item1_w + 1) * (game.item1_h + 1)));
}

TEST(UpdateItemSlot, TheShotRemovesAnItemWithoutGainAndFliesOn) {
  start_play_test(1, 1);
  place(1, 100, 50, 0);
  game.shot_x = 110;
  game.shot_y = 55;
  game.shot_dir = 5;
  no_spawn_next();
  update_item_slot(1);
  EXPECT_EQ(game.item1_x, 0);
  EXPECT_EQ(game.item1_y, 0);
  EXPECT_EQ(game.item1_state, 1);
  EXPECT_EQ(game.weight, 500);
  EXPECT_EQ(game.shot_dir, 5);
  EXPECT_EQ(count_pixels(item_colour), 0);
}

TEST(ItemDrawing, ErasesTheStoredBoxAndDrawsOnlyTheFourKinds) {
  start_play_test();
  place(1, 100, 50, 2);
  EXPECT_EQ(count_pixels(item_colour + 2), 29 * 15);
  erase_item1();
  EXPECT_EQ(count_pixels(item_colour + 2), 0);
  EXPECT_EQ(pixel_at(128, 64), field_colour);

  game.item2_x = 60;
  game.item2_y = 40;
  game.item2_kind = 4;
  game.item2_w = 16;
  game.item2_h = 18;
  // Paints the whole box in a foreign colour, so anything draw_item2() drew would lower the count.
  // The erase then goes by the stored size, whatever the kind.
  fill_box(60, 40, 76, 58, 9);
  draw_item2();
  EXPECT_EQ(count_pixels(9), 17 * 19) << "kind 4 draws nothing";
  erase_item2();
  EXPECT_EQ(count_pixels(9), 0);
}

}  // namespace
