// Only a window session keeps games, so only a window shows the setting that
// turns it off. (A window session kept: window_session_test.cpp; a kept game
// watched to the same game: tests/replay/watch_test.cpp.)
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <thread>

#include "support/run_support.h"
#include "window/xvfb_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// keep_games = false in the settings: a game played, nothing kept.
TEST(KeptGame, TheSettingTurnsKeepingOff) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  ScratchDir dir;
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display.empty()) << read_file(dir / "xvfb.err");
  dir.write("settings.toml", "[window]\nkeep_games = false\n");
  Process game = start_in_window(x, dir.path(), {"--config", "settings.toml"},
                                 {{"XDG_STATE_HOME", (dir / "state").string()}});
  ASSERT_TRUE(focus_game_window(x.display));
  std::this_thread::sleep_for(1s);
  press(x.display, "Return", 1200ms);  // the menu
  press(x.display, "Return", 800ms);   // a game
  game.signal(SIGTERM);
  ASSERT_EQ(game.wait(20s), 0) << read_file(dir / "err.txt");
  EXPECT_NE(read_file(dir / "out.txt").find("FLUMB.TXT"), std::string::npos) << "it played";
  EXPECT_FALSE(fs::exists(dir / "state/flumberdash/games"));
}
