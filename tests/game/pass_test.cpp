/*
 * Plays whole passes and checks how their parts follow each other: keys are polled, the player
 * turns, steps and may bounce off a wall, and the pass waits one tick. play_pass() returns false
 * for a pass that Escape ends. All tests but the midnight one run on level 0, where the weight
 * stays put and no level ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/play.h"
#include "platform/program.h"
#include "platform/session/input_gate.h"
#include "play_fixture.h"

namespace {

const Keystroke right = ext_key(scan_right);
const Keystroke left = ext_key(scan_left);
const Keystroke escape = char_key('\x1b');
const Keystroke space = char_key(' ');

TEST(PlayPass, TurnsWrapAroundAndDrawTwice) {
  struct Case {
    float dir;
    Keystroke key;
    float new_dir;
  };
  for (const Case& c :
       {Case{16, right, 1}, Case{1, left, 16}, Case{5, right, 6}, Case{5, left, 4}}) {
    TestBackend& backend = start_play_test(0);
    game.player_dir = c.dir;
    game.player_step = 0;
    key_in_pass(backend, 0, c.key);
    EXPECT_TRUE(play_pass());
    EXPECT_EQ(game.player_dir, c.new_dir);
    // Each draw adds one to the step, so 2 means a second draw for the turn; a pass without a key
    // leaves 1.
    EXPECT_EQ(game.player_step, 2);
  }
}

TEST(PlayPass, TakesOneTickAndWalksWithoutAKey) {
  TestBackend& backend = start_play_test(0);
  const uint64_t start = backend.elapsed();
  EXPECT_TRUE(play_pass());
  EXPECT_EQ(backend.elapsed(), start + 1);
  EXPECT_EQ(game.player_y, 93);
  EXPECT_EQ(game.player_step, 1);
}

TEST(PlayPass, AWaitJustBeforeMidnightEndsAfterIt) {
  TestBackend& backend = start_test_platform();
  // The start tick is set between the platform's start and the rest, which start_play_test()
  // leaves no room for, so its steps are spelled out here.
  backend.set_start_tick(ticks_per_day - 1);
  set_graphics_mode();
  make_plain_sprites();
  game = GameState{};
  set_up_level();
  EXPECT_TRUE(play_pass());
  EXPECT_EQ(backend.elapsed(), 1u);
  EXPECT_EQ(input_gate().tick_of_day(), 0u);
}

TEST(PlayPass, EscapeEndsTheGameOnlyAfterThePass) {
  struct Case {
    const char* how;
    std::vector<Keystroke> first_pass;  // keys waiting when the pass starts
    bool shot_in_flight;
  };
  const Case cases[] = {
      {"plain", {escape}, false},
      {"second poll after a turn", {right, escape}, false},
      {"poll after Space with a shot in flight", {space, escape}, true},
      {"poll after the Space that fired", {space, escape}, false},
  };
  for (const Case& c : cases) {
    TestBackend& backend = start_play_test(0);
    if (c.shot_in_flight) {
      game.shot_x = 100;
      game.shot_y = 100;
      game.shot_dir = 9;
    }
    for (const Keystroke& k : c.first_pass) deliver_key(k);
    EXPECT_FALSE(play_pass()) << c.how;
    EXPECT_EQ(game.player_y, 93) << c.how << ": the player still steps";
    EXPECT_EQ(game.shot_dir > 0, c.first_pass[0] == space) << c.how;
    EXPECT_EQ(backend.elapsed(), 1u) << c.how << ": and waits";
  }
}

TEST(PlayPass, EscapeAfterTwoKeysIsNotReadInThatPass) {
  TestBackend& backend = start_play_test(0);
  deliver_key(char_key('x'));
  deliver_key(escape);
  // Escape waits behind x for the second pass, whereas behind a turn or Space, as in the test
  // above, it is reached in the same one.
  EXPECT_TRUE(play_pass());
  EXPECT_FALSE(play_pass());
  EXPECT_EQ(backend.elapsed(), 2u);
}

TEST(PlayPass, ShuttlesInTheTopLeftCornerUntilTurnedOut) {
  TestBackend& backend = start_play_test(0);
  game.player_x = 18;
  game.player_y = 21;
  game.player_dir = 2;  // steps to (19, 19), where the corner rule takes over
  struct Expect {
    float x, y, dir;
  };
  // The bounce follows the step. At (19, 19) the top wall turns 2 to 10 and the left wall turns it
  // back to 2; the next step reaches (20, 17), where the top wall alone turns it to 10, and that
  // leads back to (19, 19).
  const Expect passes[] = {{19, 19, 2}, {20, 17, 10}, {19, 19, 2}, {20, 17, 10}, {19, 19, 2}};
  for (const Expect& e : passes) {
    ASSERT_TRUE(play_pass());
    EXPECT_EQ(game.player_x, e.x);
    EXPECT_EQ(game.player_y, e.y);
    EXPECT_EQ(game.player_dir, e.dir);
  }
  ASSERT_TRUE(play_pass());  // to (20, 17) facing 10
  // Turned left from 10, the player faces 9, straight down, which neither wall reverses at x 20: 2
  // pixels a pass, from 19 to 29 in five.
  key_in_pass(backend, 0, left);
  ASSERT_TRUE(play_pass());
  EXPECT_EQ(game.player_dir, 9);
  EXPECT_EQ(game.player_x, 20);
  EXPECT_EQ(game.player_y, 19);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(play_pass());
  EXPECT_EQ(game.player_dir, 9);
  EXPECT_EQ(game.player_y, 29);
}

// Turning back towards the top wall pass after pass edges the player upwards a
// pixel at a time; the field's edge stops it.
TEST(PlayPass, APlayerTurnedTowardsAWallStaysOnTheField) {
  TestBackend& backend = start_play_test(0);
  game.player_x = 100;
  game.player_y = 19;
  game.player_dir = 5;
  // Four passes take the player from (100, 19) to (102, 18), (100, 18), (98, 17) and (100, 17), as
  // the wall turns 4 into 12 and 14 into 6. That is 2 up a cycle, until the step refuses to go
  // above 10.
  const Keystroke cycle[] = {left, right, right, left};
  const int passes = 400;
  for (int i = 0; i < passes; ++i) key_in_pass(backend, static_cast<uint64_t>(i), cycle[i % 4]);
  float lowest_y = game.player_y;
  const auto fatal = fatal_message_of([&] {
    for (int i = 0; i < passes; ++i) {
      ASSERT_TRUE(play_pass());
      lowest_y = std::min(lowest_y, game.player_y);
    }
  });
  EXPECT_EQ(fatal, std::nullopt);
  EXPECT_EQ(lowest_y, 10);
  EXPECT_EQ(game.player_y, 10);
  EXPECT_EQ(game.player_x, 100);
}

}  // namespace
