// What the menu hands back to the main loop through the game state.
#include "shell/menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

const Keystroke down = ext_key(scan_down);
const Keystroke up = ext_key(scan_up);
const Keystroke enter = char_key('\r');
const Keystroke esc = char_key('\x1b');

// The menu in a directory without a record; keys one a tick from tick 10, after the flush.
class Menu : public testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("flumb_menu_unit_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }

  // Runs the menu as the main loop does; returns the exit status if it ended the program.
  static std::optional<int> run_with(const std::vector<Keystroke>& keys, float mode = 1) {
    TestBackend& backend = start_test_platform();
    backend.quit_after = 500;
    set_graphics_mode();
    game = GameState{};
    game.level = 1;
    game.mode = mode;
    for (size_t i = 0; i < keys.size(); i++) backend.key_at(10 + i, keys[i]);
    try {
      run_menu();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

  fs::path old_dir_, dir_;
};

TEST_F(Menu, HandsItsChoiceBack) {
  struct Case {
    const char* name;
    float start_mode;
    std::vector<Keystroke> keys;
    float level, item1_x, mode;
  };
  const Case cases[] = {
      {"start", 1, {enter}, 1, 0, 1},
      {"practice", 1, {down, enter}, 0, 0, 1},
      {"restart", 1, {down, down, down, enter}, 1, 1000, 1},
      {"mode twice, then start",
       1,
       {down, down, down, down, enter, enter, up, up, up, up, enter},
       1,
       0,
       3},
      {"mode 4 wraps to 1, then practice",
       4,
       {down, down, down, down, enter, up, up, up, enter},
       0,
       0,
       1},
      {"credits stay, then start", 1, {down, down, enter, up, up, enter}, 1, 0, 1},
      {"other keys are ignored",
       1,
       {char_key('x'), ext_key(scan_left), char_key(' '), enter},
       1,
       0,
       1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run_with(c.keys, c.start_mode), std::nullopt) << c.name;
    EXPECT_EQ(game.level, c.level) << c.name;
    EXPECT_EQ(game.item1_x, c.item1_x) << c.name;
    EXPECT_EQ(game.mode, c.mode) << c.name;
    EXPECT_EQ(game.key_text, "\r") << c.name;
  }
}

TEST_F(Menu, ExitAndEscEndTheProgramInTheTextMode) {
  const std::vector<Keystroke> ways[] = {{down, down, down, down, down, enter}, {esc}, {down, esc}};
  for (const auto& keys : ways) {
    EXPECT_EQ(run_with(keys), 0);
    EXPECT_EQ(screen.display_mode, DisplayMode::text);
    EXPECT_EQ(std::string(screen.text_chars.data(), 50),
              "Thanks for actually playing the flumberdash game. ");
    // The last line wraps with "credits," at the start of the next screen line.
    EXPECT_EQ(std::string(&screen.text_chars[size_t{5} * text_mode_columns], 8), "credits,");
    EXPECT_EQ(int{screen.text_colours[0]}, 14);
  }
}

}  // namespace
