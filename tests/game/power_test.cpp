/*
 * Steps the power through its states one pass at a time and checks the number it holds and the
 * colour of its letter. The tests write the mode and the key straight into the shared game object,
 * force the random state where the roll matters, call update_power or follow_hidden_sequence, then
 * read back game.power_state and the screen. The hidden sequence keeps its progress in
 * game.cheat_step; its third step sets the power state to 2, and from then on the two calls
 * together hold it at 3.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/random.h"
#include "play_fixture.h"

namespace {

// The colour the letter of row 9 shows, 0 when wiped.
int letter_colour() {
  int colour = 0;
  // Row 9 counts from 1, so its pixels start at y (9 - 1) * 8 = 64. The largest value in the cell
  // is the letter's colour whatever its shape.
  for (int y = 64; y < 72; ++y) {
    for (int x = 0; x < 8; ++x) colour = std::max(colour, static_cast<int>(pixel_at(x, y)));
  }
  return colour;
}

void roll_next(bool zero) {
  // 150 stands for a roll other than zero. The result is dereferenced unchecked, so a matching
  // state has to exist.
  set_random_state(*find_state(300, zero ? 0 : 150, [](uint32_t) { return true; }));
}

TEST(UpdatePower, LastsByModeAndWarnsBeforeTheEnd) {
  struct Case {
    float mode;
    int warning_from, ends_in;  // passes after the activating one
  };
  for (const Case& c : {Case{1, 29, 37}, Case{2, 89, 97}, Case{3, 29, 37}, Case{4, 89, 97}}) {
    start_play_test(1, c.mode);
    // The roll and the key in the same pass: available and used at once.
    roll_next(true);
    game.key_text = "/";
    update_power();
    EXPECT_EQ(game.power_state, 3);
    EXPECT_EQ(letter_colour(), 76);
    game.key_text = "";
    for (int pass = 1; pass <= c.ends_in; ++pass) {
      update_power();
      // Pass n holds state n + 3. In modes 1 and 3 the colour changes at state 32 and the state
      // drops to 0 instead of reaching 40; in modes 2 and 4 this happens at 92 and 100.
      const int expected = pass < c.warning_from ? 76 : pass < c.ends_in ? 40 : 0;
      ASSERT_EQ(letter_colour(), expected) << "mode " << c.mode << " pass " << pass;
      ASSERT_EQ(game.power_state, pass < c.ends_in ? static_cast<float>(pass + 3) : 0)
          << "mode " << c.mode << " pass " << pass;
    }
  }
}

TEST(UpdatePower, BecomesAvailableOnARollOfZeroAndWaitsForItsKey) {
  start_play_test(1, 1);
  game.key_text = "/";
  roll_next(false);
  update_power();
  EXPECT_EQ(game.power_state, 0) << "no power to use yet";
  EXPECT_EQ(letter_colour(), 0);

  game.key_text = "";
  roll_next(true);
  update_power();
  EXPECT_EQ(game.power_state, 1);
  EXPECT_EQ(letter_colour(), 11);
  // An unused power does not run out, however many rolls pass.
  for (int pass = 0; pass < 500; ++pass) update_power();
  EXPECT_EQ(game.power_state, 1);

  for (const char* key : {"x", " ", "1"}) {
    game.key_text = key;
    update_power();
    EXPECT_EQ(game.power_state, 1) << key;
  }
  for (const std::string& key : {std::string("/"), std::string("0"), std::string("\r")}) {
    // The key before has moved the state on to 3, so it is put back to available.
    game.power_state = 1;
    game.key_text = key;
    update_power();
    EXPECT_EQ(game.power_state, 3) << key;
  }
}

TEST(HiddenSequence, AdvancesInMode4OnlyAndKeepsItsProgress) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, std::string>> keys;  // mode, key
    float cheat_step;
  };
  // A wrong key is passed over without resetting the count: i, f, t stops at 1, because i came too
  // early and t is not the key wanted after f.
  const Case cases[] = {
      {"in order", {{4, "f"}, {4, "i"}, {4, "t"}}, 3},
      {"capitals", {{4, "F"}, {4, "I"}, {4, "T"}}, 3},
      {"mixed case, keys between", {{4, "f"}, {4, "x"}, {4, "I"}, {4, " "}, {4, "t"}}, 3},
      {"second first", {{4, "i"}, {4, "f"}, {4, "t"}}, 1},
      {"twice the first", {{4, "f"}, {4, "f"}, {4, "t"}}, 1},
      {"mode 3", {{3, "f"}, {3, "i"}, {3, "t"}}, 0},
      {"across modes", {{4, "f"}, {1, "i"}, {1, "t"}, {4, "i"}, {4, "t"}}, 3},
      {"not in mode 2 at the end", {{4, "f"}, {4, "i"}, {2, "t"}}, 2},
  };
  for (const Case& c : cases) {
    start_play_test(1, 4);
    for (const auto& [mode, key] : c.keys) {
      game.mode = mode;
      game.key_text = key;
      follow_hidden_sequence();
    }
    EXPECT_EQ(game.cheat_step, c.cheat_step) << c.what;
    EXPECT_EQ(game.power_state, c.cheat_step == 3 ? 2 : 0) << c.what;
  }
}

TEST(HiddenSequence, OnceCompleteThePowerNeverEndsInAnyMode) {
  for (float mode = 1; mode <= 4; ++mode) {
    start_play_test(1, mode);
    // Setting the step directly lets modes 1 to 3 be tried too, where the keys would not count.
    game.cheat_step = 3;
    for (int pass = 0; pass < 300; ++pass) {
      follow_hidden_sequence();
      update_power();
      ASSERT_EQ(game.power_state, 3) << "mode " << mode << " pass " << pass;
    }
  }
}

}  // namespace
