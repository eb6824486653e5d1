// Every window session with a game in it is kept: played in a real window, its
// kept game replays headless (by --watch) to the same record, farewell and picture.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>
#include <thread>

#include "support/run_support.h"
#include "window/xvfb_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(KeptGame, AWindowSessionIsKeptAndReplaysHeadlessToTheSameRecordAndPicture) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  ScratchDir window_dir, replay_dir;
  Xvfb x(window_dir.path());
  ASSERT_FALSE(x.display.empty()) << read_file(window_dir / "xvfb.err");
  const EnvironmentChanges state{{"XDG_STATE_HOME", (window_dir / "state").string()},
                                 {"XDG_PICTURES_DIR", (window_dir / "pictures").string()}};
  Process game = start_in_window(x, window_dir.path(), {}, state);
  ASSERT_TRUE(focus_game_window(x.display));
  std::this_thread::sleep_for(1s);
  press(x.display, "Return", 1200ms);  // the menu
  press(x.display, "Return", 800ms);   // a game
  press(x.display, "Left Right Right space", 600ms);
  press(x.display, "Escape", 1200ms);  // level 1 beats the shipped record
  press(x.display, "F12", 600ms);      // the menu after the game
  press(x.display, "Down Down Down Down Down Return", 1000ms);
  press(x.display, "x", 0ms);
  ASSERT_EQ(game.wait(30s), 0) << read_file(window_dir / "err.txt");

  const RunResult list = run_flumberdash(replay_dir, {"--games"}, 30, state);
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.err, "");
  EXPECT_TRUE(std::regex_search(list.out, std::regex("^  1  [0-9-]{10} [0-9:]{5}    0:[0-9]{2}  "
                                                     "mode 1      level 1  holds the record\n")))
      << list.out;

  const fs::path folder = window_dir / "state/flumberdash/games";
  ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
  const std::string kept = read_file(fs::directory_iterator(folder)->path());
  std::smatch shot;
  ASSERT_TRUE(std::regex_search(
      kept, shot, std::regex("# screenshot at ([0-9]+) (flumb-[0-9]{8}-[0-9]{6}\\.png)")))
      << kept;
  const RunResult replay = run_flumberdash(
      replay_dir, {"--headless", "--watch", "last", "--screenshot-at", shot[1].str() + ":menu.png"},
      30, state);
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, read_file(window_dir / "out.txt"));
  EXPECT_EQ(replay_dir.read("flumb.yah"), window_dir.read("flumb.yah"));
  const Picture in_window = read_png(window_dir / "pictures/Flumberdash" / shot[2].str());
  const Picture headless = read_png(replay_dir / "menu.png");
  EXPECT_TRUE(in_window.index == headless.index)
      << "F12 and --screenshot-at " << shot[1] << " differ";
  EXPECT_EQ(in_window.palette, headless.palette);
}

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
