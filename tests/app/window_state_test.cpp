// What the window remembers between starts: written and read back, forgotten
// when unusable, and fullscreen remembered only when the player switched it.
#include "app/window_state.h"

#include <gtest/gtest.h>

#include "support/run_support.h"

TEST(WindowState, ReadsBackWhatWasWritten) {
  ScratchDir dir(false);
  for (const WindowPlace& place : {WindowPlace{1024, 768, 40, -30, true},
                                   WindowPlace{640, 480, std::nullopt, std::nullopt, false}}) {
    std::string error;
    ASSERT_TRUE(write_window_state(dir / "state/flumberdash/window.toml", place, error)) << error;
    EXPECT_EQ(read_window_state(dir / "state/flumberdash/window.toml"), place);
  }
}

TEST(WindowState, AFileItCannotUseIsForgotten) {
  const char* texts[] = {"width = = 3\n", "width = 10\nheight = 10\n", "width = 800\n",
                         "x = 5\nfullscreen = \"yes\"\n",
                         // the game writes only ASCII: a letter beyond it is no file of its own
                         "width = 800\nheight = 600\n\xd0\x82 = 1\n"};
  for (const char* text : texts) {
    ScratchDir dir(false);
    dir.write("window.toml", text);
    EXPECT_EQ(read_window_state(dir / "window.toml"), WindowPlace{}) << text;
  }
}

TEST(WindowState, FullscreenIsRememberedOnlyWhenThePlayerSwitchedIt) {
  struct Case {
    bool remembered, opened, at_exit, kept;
  };
  const Case cases[] = {
      {false, true, true, false},   // --fullscreen, left as it was: this run only
      {false, true, false, false},  // --fullscreen, then F11
      {false, false, true, true},   // F11 in a window
      {true, true, false, false},   // F11 out of a remembered fullscreen
      {true, true, true, true},
  };
  for (const Case& c : cases) {
    const WindowPlace at_exit{800, 600, 10, 20, c.at_exit};
    const WindowPlace kept =
        place_to_remember(WindowPlace{640, 480, 0, 0, c.remembered}, c.opened, at_exit);
    EXPECT_EQ(kept.fullscreen, c.kept) << c.remembered << c.opened << c.at_exit;
    EXPECT_EQ(kept.width, 800);
    EXPECT_EQ(kept.y, 20);
  }
}
