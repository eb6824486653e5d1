/*
 * Takes the weight, level-end, set-up and record routines one at a time, then plays a whole game
 * on the test platform's clock. The record functions get their bodies here, so this program must
 * link no other definition of them. stored and writes outlast a test, so a test that reads them
 * sets both first.
 */
#include <gtest/gtest.h>

#include <optional>

#include "game/play.h"
#include "play_fixture.h"
#include "record/record.h"

// A record file in memory, so the tests see what the game keeps.
namespace {
std::optional<Record> stored;
int writes = 0;
}  // namespace
Record read_record() {
  return stored.value_or(Record{});
}
void write_record(const Record& record) {
  stored = record;
  ++writes;
}
void lock_record() {}
void unlock_record() {}

namespace {

TEST(UpdateWeight, LosesAPoundAPassOutsidePractice) {
  start_play_test(1, 1);
  EXPECT_EQ(game.weight, 500);
  update_weight();
  EXPECT_EQ(game.weight, 499);
  EXPECT_GT(count_pixels(40), 0) << "the weight line";

  start_play_test(0, 1);
  EXPECT_EQ(game.weight, 0);
  update_weight();
  EXPECT_EQ(game.weight, 0);
  EXPECT_EQ(count_pixels(40), 0);
}

TEST(CheckLevelEnd, WinsAtExactly150AndLoses650AboveTheStart) {
  struct Case {
    float level, weight;
    float new_level, new_weight;
  };
  // A level starts at 500 times its number, so level 1 is lost at 500 + 650 = 1150 and level 3 at
  // 1500 + 650 = 2150. A loss restarts the level and a win at exactly 150 starts the next; 149
  // does nothing, and level 0 never ends here.
  const Case cases[] = {
      {1, 150, 2, 1000},  {1, 151, 1, 151},   {1, 149, 1, 149},
      {1, 1150, 1, 500},  {1, 1149, 1, 1149}, {3, 2150, 3, 1500},
      {3, 2149, 3, 2149}, {2, 150, 3, 1500},  {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TestBackend& backend = start_play_test(c.level, 1);
    game.weight = c.weight;
    // Values a fresh level would not have, so that what is reset and what is kept both show.
    game.item1_x = 40;
    game.item1_y = 40;
    game.item2_x = 60;
    game.item2_y = 60;
    game.power_state = 57;
    game.shot_x = 100;
    game.shot_y = 100;
    game.shot_dir = 5;
    game.shot_travel = 7;
    game.shot_frame = 3;
    game.player_x = 40;
    game.player_step = 5;
    game.key_text = "";
    backend.key_at(backend.elapsed() + 3, char_key('\x1b'));  // swallowed
    backend.key_at(backend.elapsed() + 5, char_key('\r'));
    check_level_end();
    EXPECT_EQ(game.level, c.new_level) << c.level << "/" << c.weight;
    EXPECT_EQ(game.weight, c.new_weight) << c.level << "/" << c.weight;
    // The weight changes in every case that ends the level, so it tells whether the screen came
    // up; the resets below are expected just then.
    const bool screen_shown = c.new_weight != c.weight;
    if (!screen_shown) continue;
    EXPECT_EQ(game.key_text, "\r");
    // Escape at tick 3 did not end the wait; Enter at tick 5 did.
    EXPECT_EQ(backend.elapsed(), 5u);
    EXPECT_EQ(game.item1_x, 0);
    EXPECT_EQ(game.item1_y, 0);
    EXPECT_EQ(game.item1_state, 1);
    EXPECT_EQ(game.item2_x, 60) << "slot 2 stays";
    EXPECT_EQ(game.power_state, 0);
    EXPECT_EQ(game.shot_dir, 0);
    EXPECT_EQ(game.shot_x, 0);
    EXPECT_EQ(game.shot_frame, 0);
    EXPECT_EQ(game.shot_travel, 7) << "the shot's count stays";
    EXPECT_EQ(game.player_x, 155);
    EXPECT_EQ(game.player_y, 95);
    EXPECT_EQ(game.player_dir, 1);
    EXPECT_EQ(game.player_step, 0);
    EXPECT_EQ(pixel_at(155, 95), frame_a_colour);
    EXPECT_EQ(pixel_at(10, 10), 1);
    EXPECT_EQ(count_pixels(10) + count_pixels(40) + count_pixels(93) + count_pixels(103), 0)
        << "the screen's text is cleared";
  }
}

TEST(SetUpLevel, DrawsTheFieldAndPlacesThePlayer) {
  start_play_test(1, 1);
  game.player_x = 40;
  game.player_step = 4;
  game.item1_state = 0;
  game.item2_state = 0;
  set_up_level();
  EXPECT_EQ(game.player_x, 155);
  EXPECT_EQ(game.player_y, 95);
  EXPECT_EQ(game.player_dir, 1);
  // Kept, so the 0 seen after a level end is not this routine's doing.
  EXPECT_EQ(game.player_step, 4);
  EXPECT_EQ(game.item1_state, 1);
  EXPECT_EQ(game.item2_state, 1);
  EXPECT_EQ(game.weight, 500);
  EXPECT_EQ(count_pixels(frame_a_colour), 16 * 15);
  // The border is two rows of 301 and two columns of 179 between them; inside it the player's 16 x
  // 15 sprite hides part of the 299 x 179 field.
  EXPECT_EQ(count_pixels(1), 2 * 301 + 2 * 179);
  EXPECT_EQ(count_pixels(2), 299 * 179 - 16 * 15);
}

TEST(UpdateRecord, KeepsOnlyAStrictlyHigherLevel) {
  struct Case {
    float stored_level, stored_mode, level, mode;
    bool written;
  };
  // An equal level is not written, even from a higher mode.
  const Case cases[] = {{2, 1, 3, 4, true},
                        {2, 3, 2, 4, false},
                        {2, 3, 1, 1, false},
                        {0, 1, 0, 2, false},
                        {0, 1, 1, 2, true}};
  for (const Case& c : cases) {
    start_play_test(c.level, c.mode);
    stored = Record{c.stored_level, c.stored_mode};
    writes = 0;
    update_record();
    EXPECT_EQ(writes, c.written ? 1 : 0) << c.stored_level << " vs " << c.level;
    EXPECT_EQ(stored->best_level, c.written ? c.level : c.stored_level);
    EXPECT_EQ(stored->best_mode, c.written ? c.mode : c.stored_mode);
  }
}

TEST(PlayGame, IsInProgressFromTheSetUpUntilTheRecordUpdate) {
  TestBackend& backend = start_play_test(2, 3);
  stored = Record{1, 1};
  writes = 0;
  EXPECT_FALSE(game_in_progress());
  // The passes at ticks 0 to 3 find no key; the fifth reads Escape, still waits out its tick and
  // ends the game at 5.
  backend.key_at(backend.elapsed() + 4, char_key('\x1b'));
  play_game();
  EXPECT_FALSE(game_in_progress());
  EXPECT_EQ(backend.elapsed(), 5u);
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(stored->best_level, 2);
  EXPECT_EQ(stored->best_mode, 3);
}

}  // namespace
