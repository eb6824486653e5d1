// A replay in the window, on a private Xvfb display: it closes where the
// recorded session closed, and its keys move through it, the picture after a
// jump being the one a headless run saves at that tick.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

#include "support/run_support.h"
#include "window/xvfb_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(WindowReplay, ClosesWhereTheRecordedSessionClosed) {
  SKIP_WITHOUT("Xvfb");
  WindowRig w;
  const ScratchDir& dir = w.dir;
  ScratchDir headless;
  // In a game when the recorded window was closed.
  const std::string keys = "start 1000\n5 Enter\n25 Enter\n40 Right\n48 Space\n";
  dir.write("keys.txt", "flumberdash-keys 2\n" + keys + "90 Quit\n");
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(w.launch({"--replay", "keys.txt", "--record", "again.txt", "--trace", "trace.tsv"}));
  ASSERT_EQ(w.game->wait(30s), 0) << read_file(dir / "err.txt");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(seconds, 90 / 18.2065 - 0.2) << "a window replay plays at the real pace";
  const std::string again = read_file(dir / "again.txt");
  EXPECT_NE(again.find("\n90 Quit\n"), std::string::npos) << again;

  const RunResult replay = run_script(headless, keys, {"--until", "90", "--trace", "trace.tsv"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, read_file(dir / "out.txt"));
  EXPECT_EQ(headless.read("trace.tsv"), dir.read("trace.tsv"));
}

TEST(WindowReplay, AJumpShowsThePictureAHeadlessRunSavesAtThatTick) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ScratchDir headless;
  const fs::path script = fs::path(FLUMB_SOURCE_DIR) / "tests/replay/game_over.keys";
  ASSERT_TRUE(
      w.start({"--replay", script.string()}, {{"XDG_DATA_HOME", (w.dir / "xdg").string()}}));
  // The moves themselves are tests/replay/steered_replay_test.cpp's; here the
  // window's keys make them, and F12 saves what the window shows.
  press(w.x.display, "space", 400ms);  // paused: the keys steer the replay, not the game
  press(w.x.display, "F12", 400ms);
  press(w.x.display, "Right", 600ms);  // 10 s on
  press(w.x.display, "F12", 400ms);
  press(w.x.display, "Left", 800ms);  // and back, by starting over
  press(w.x.display, "F12", 400ms);
  press(w.x.display, "Home", 800ms);  // the start
  press(w.x.display, "period period period", 400ms);
  press(w.x.display, "F12", 400ms);
  press(w.x.display, "Up Up space", 1000ms);  // x4 from there
  press(w.x.display, "space F12", 400ms);
  w.game->signal(SIGTERM);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");

  const std::string err = read_file(w.dir / "err.txt");
  std::vector<std::pair<std::string, uint64_t>> shots;
  const std::regex saved("screenshot saved to (\\S+) \\(tick ([0-9]+)\\)");
  for (std::sregex_iterator m(err.begin(), err.end(), saved), end; m != end; ++m)
    shots.emplace_back((*m)[1], std::stoull((*m)[2]));
  ASSERT_EQ(shots.size(), 5u) << err;
  EXPECT_EQ(shots[1].second, shots[0].second + 182) << err;
  EXPECT_EQ(shots[2].second, shots[0].second) << err;
  EXPECT_EQ(shots[3].second, 4u) << "the start, then three ticks on\n" << err;
  EXPECT_GT(shots[4].second, shots[3].second + 36) << err;

  std::vector<std::string> args{"--headless", "--replay", script.string()};
  for (size_t i = 0; i < shots.size(); ++i) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(shots[i].second) + ":at" + std::to_string(i) + ".png");
  }
  const RunResult replay = run_flumberdash(headless, args);
  ASSERT_EQ(replay.status, 0) << replay.err;
  for (size_t i = 0; i < shots.size(); ++i) {
    const Picture in_window = read_png(shots[i].first);
    const Picture at_tick = read_png(headless / ("at" + std::to_string(i) + ".png"));
    EXPECT_TRUE(in_window.index == at_tick.index) << "tick " << shots[i].second;
    EXPECT_EQ(in_window.palette, at_tick.palette) << "tick " << shots[i].second;
  }
}

TEST(WindowReplay, AsFastAsItGoesPlaysTheSameGame) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ScratchDir headless;
  // A game of 730 ticks, some 40 s at the real pace.
  const fs::path script = fs::path(FLUMB_SOURCE_DIR) / "tests/replay/game_over.keys";
  ASSERT_TRUE(w.start({"--replay", script.string(), "--trace", "trace.tsv"},
                      {{"XDG_DATA_HOME", (w.dir / "xdg").string()}}));
  press(w.x.display, "Up Up Up Up", 3s);  // x2, x4, x8, as fast as it goes
  w.game->signal(SIGTERM);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");
  const std::string trace = read_file(w.dir / "trace.tsv");
  const size_t last_line = trace.rfind('\n', trace.size() - 2) + 1;
  ASSERT_LT(last_line, trace.size());
  EXPECT_GE(std::stoull(trace.substr(last_line)), 730u) << "the game should have been played out";

  const RunResult replay = run_flumberdash(
      headless, {"--headless", "--replay", script.string(), "--trace", "trace.tsv"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(headless.read("trace.tsv"), trace);
}

// A kept game watched does not close where its window was closed: the keys
// become the player's there, and what they play is recorded, not kept.
TEST(WindowReplay, AWatchedGameHandsTheKeysOverWhereItsWindowWasClosed) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  fs::create_directories(w.dir / "state/flumberdash/games");
  w.dir.write("state/flumberdash/games/game-20260101-120000-00.keys",
              "flumberdash-keys 2\nstart 1000\n5 Enter\n25 Enter\n40 Right\n48 Space\n60 Quit\n");
  ASSERT_TRUE(w.start({"--watch", "last", "--record", "again.txt"},
                      {{"XDG_STATE_HOME", (w.dir / "state").string()}}));
  // "x" steers no replay: it reaches the game only once the keys are the player's.
  const auto typed = [&] {
    press(w.x.display, "x", 200ms);
    return read_file(w.dir / "again.txt").find(" x\n") != std::string::npos;
  };
  ASSERT_TRUE(wait_for(typed, 30s))
      << read_file(w.dir / "again.txt") << read_file(w.dir / "err.txt");
  const std::string again = read_file(w.dir / "again.txt");
  EXPECT_EQ(again.find("Quit"), std::string::npos) << again;
  std::smatch first_x;
  ASSERT_TRUE(std::regex_search(again, first_x, std::regex("\n([0-9]+) x\n"))) << again;
  EXPECT_GE(std::stoi(first_x[1]), 60) << again;
  w.game->signal(SIGTERM);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");
  const auto kept = std::distance(fs::directory_iterator(w.dir / "state/flumberdash/games"),
                                  fs::directory_iterator{});
  EXPECT_EQ(kept, 1) << "the play after the watch is not kept";
}
