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
  WindowRig w;
  w.dir.write("settings.toml", "[window]\nkeep_games = false\n");
  ASSERT_TRUE(
      w.start({"--config", "settings.toml"}, {{"XDG_STATE_HOME", (w.dir / "state").string()}}));
  std::this_thread::sleep_for(1s);
  press(w.x.display, "Return", 1200ms);  // the menu
  press(w.x.display, "Return", 800ms);   // a game
  w.game->signal(SIGTERM);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");
  EXPECT_NE(read_file(w.dir / "out.txt").find("FLUMB.TXT"), std::string::npos) << "it played";
  EXPECT_FALSE(fs::exists(w.dir / "state/flumberdash/games"));
}
