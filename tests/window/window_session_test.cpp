// The real program in a real window, on a private Xvfb display, typed at with
// xdotool: a session recorded in the window replays headless to the same
// game, and an F12 screenshot is the headless picture of the same tick.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "support/run_support.h"
#include "window/xvfb_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(WindowSession, ARecordedSessionReplaysHeadlessToTheSameGameAndPicture) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ScratchDir replay_dir;

  ASSERT_TRUE(w.start({"--record", "rec.txt", "--trace", "trace.tsv"},
                      {{"XDG_PICTURES_DIR", (w.dir / "pictures").string()},
                       {"XDG_STATE_HOME", (w.dir / "state").string()}}));
  std::this_thread::sleep_for(1s);
  press(w.x.display, "Return", 1200ms);  // ends the title's scatter; the menu opens
  press(w.x.display, "F12", 600ms);      // the menu, as a screenshot
  press(w.x.display, "Return", 800ms);   // start a game
  press(w.x.display, "Left", 400ms);
  press(w.x.display, "Right Right", 400ms);
  press(w.x.display, "space", 600ms);
  press(w.x.display, "Escape", 1200ms);                           // the game ends; back to the menu
  press(w.x.display, "Down Down Down Down Down Return", 1000ms);  // EXIT!
  EXPECT_EQ(w.game->wait(0s), -1) << "the farewell stays on show until a key";
  press(w.x.display, "x", 0ms);
  const int status = w.game->wait(30s);
  ASSERT_EQ(status, 0) << read_file(w.dir / "err.txt");

  const std::string out = read_file(w.dir / "out.txt");
  const std::string err = read_file(w.dir / "err.txt");
  const std::string rec = read_file(w.dir / "rec.txt");
  EXPECT_NE(out.find("FLUMB.TXT"), std::string::npos) << out;  // the farewell stays in the terminal
  std::smatch shot;
  ASSERT_TRUE(std::regex_search(
      rec, shot, std::regex("# screenshot at ([0-9]+) (flumb-[0-9]{8}-[0-9]{6}\\.png)")))
      << rec;
  const std::string tick = shot[1], name = shot[2];
  // In the pictures folder, in a folder of the game's own.
  const fs::path shots = w.dir / "pictures/Flumberdash";
  EXPECT_NE(err.find("flumberdash: screenshot saved to " + (shots / name).string()),
            std::string::npos)
      << err;

  fs::copy_file(w.dir / "rec.txt", replay_dir / "rec.txt");
  const RunResult replay =
      run_flumberdash(replay_dir, {"--headless", "--replay", "rec.txt", "--screenshot-at",
                                   tick + ":menu.png", "--trace", "trace.tsv"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, out);
  const std::string trace = read_file(w.dir / "trace.tsv");
  EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 10) << "the game should have been traced";
  EXPECT_EQ(read_file(replay_dir / "trace.tsv"), trace);
  EXPECT_EQ(replay_dir.read("flumb.yah"), w.dir.read("flumb.yah"));

  const Picture in_window = read_png(shots / name);
  const Picture headless = read_png(replay_dir / "menu.png");
  EXPECT_EQ(in_window.width, 320);
  EXPECT_EQ(in_window.height, 200);
  EXPECT_TRUE(in_window.index == headless.index) << "F12 and --screenshot-at " << tick << " differ";
  EXPECT_EQ(in_window.palette, headless.palette);

  // The session is kept too, with the same keys and the game's own notes (what a
  // kept game replays to: tests/replay/watch_test.cpp).
  const fs::path games = w.dir / "state/flumberdash/games";
  ASSERT_EQ(std::distance(fs::directory_iterator(games), fs::directory_iterator()), 1);
  const std::string kept = read_file(fs::directory_iterator(games)->path());
  const auto keys_of = [](const std::string& script) {
    std::string keys;
    std::istringstream lines(script);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind('#', 0) != 0) keys += line + '\n';
    return keys;
  };
  EXPECT_EQ(keys_of(kept), keys_of(rec));
  EXPECT_NE(kept.find("# game started: mode 1, level 1\n"), std::string::npos) << kept;
}

TEST(WindowSession, ASignalEndsTheSessionAsClosingTheWindowWould) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ScratchDir replay_dir;
  ASSERT_TRUE(w.start({"--record", "rec.txt", "--trace", "trace.tsv"},
                      {{"XDG_STATE_HOME", (w.dir / "state").string()}}));
  // In a game when the signal comes.
  ASSERT_TRUE(start_a_game(w.x.display, w.dir / "rec.txt", w.dir / "state/flumberdash/games"));
  w.game->signal(SIGTERM);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");
  const std::string out = read_file(w.dir / "out.txt");
  EXPECT_NE(out.find("FLUMB.TXT"), std::string::npos) << out;

  const std::string rec = read_file(w.dir / "rec.txt");
  std::smatch quit;
  ASSERT_TRUE(std::regex_search(rec, quit, std::regex("# quit at ([0-9]+)"))) << rec;
  fs::copy_file(w.dir / "rec.txt", replay_dir / "rec.txt");
  const RunResult replay = run_flumberdash(
      replay_dir,
      {"--headless", "--replay", "rec.txt", "--until", quit[1], "--trace", "trace.tsv"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, out);
  EXPECT_EQ(read_file(replay_dir / "trace.tsv"), read_file(w.dir / "trace.tsv"));
  // A game was running: the quit handler updated the record, in both runs alike.
  EXPECT_GT(read_file(w.dir / "trace.tsv").size(), 0u);
  EXPECT_EQ(replay_dir.read("flumb.yah"), w.dir.read("flumb.yah"));
}

// However the session dies while a game runs (the terminal closed, the X server
// gone, the window killed or destroyed from outside), it ends as closing the
// window does: the record updated, the farewell on stdout, the recording ended
// with its Quit. A lost display says so in the exit status.
namespace {

struct DyingSession {
  const char* what;
  void (*end)(Process& game, Xvfb& x);
  int status;
  const char* says;  // a pattern
};

void check_dying_session(const DyingSession& c) {
  WindowRig w;
  const ScratchDir& dir = w.dir;
  const std::string old_record = dir.read("flumb.yah");
  ASSERT_TRUE(w.start({"--record", "rec.txt"}, {{"XDG_STATE_HOME", (dir / "state").string()}}))
      << c.what;
  // A game of level 1 runs, above the record of level 0.
  ASSERT_TRUE(start_a_game(w.x.display, dir / "rec.txt", dir / "state/flumberdash/games"))
      << c.what;
  c.end(*w.game, w.x);
  EXPECT_EQ(w.game->wait(20s), c.status) << c.what << ": " << read_file(dir / "err.txt");
  EXPECT_TRUE(std::regex_match(read_file(dir / "err.txt"), std::regex(c.says)))
      << c.what << ": " << read_file(dir / "err.txt");
  EXPECT_NE(read_file(dir / "out.txt").find("FLUMB.TXT"), std::string::npos) << c.what;
  EXPECT_EQ(dir.read("flumb.yah"), " 1             1 \r\n")
      << c.what << " (was " << old_record << ")";
  const std::string rec = read_file(dir / "rec.txt");
  EXPECT_TRUE(std::regex_search(rec, std::regex("\n[0-9]+ Quit\n(#[^\n]*\n)*$"))) << c.what << ":\n"
                                                                                  << rec;
}

}  // namespace

TEST(WindowSession, ADyingSessionKeepsTheRecord) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  const DyingSession cases[] = {
      {"SIGHUP", [](Process& game, Xvfb&) { game.signal(SIGHUP); }, 0, ""},
      {"the X server killed", [](Process&, Xvfb& x) { ASSERT_TRUE(x.stop()); }, 4,
       "flumberdash: the connection to the display was lost\n"},
      {"the window killed from outside",
       [](Process&, Xvfb& x) { xdotool(x.display, "search --name Flumberdash windowkill"); }, 4,
       "flumberdash: the connection to the display was lost\n"},
  };
  for (const DyingSession& c : cases) check_dying_session(c);
}

// Its next request on the window is an error Xlib's own handler would exit 1 for.
TEST(WindowSession, AWindowDestroyedFromOutsideEndsAsALostDisplay) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  check_dying_session(
      {"the window destroyed by another client",
       [](Process&, Xvfb& x) { xdotool(x.display, "search --name Flumberdash windowclose"); }, 4,
       "flumberdash: the display refused a request \\(Bad(Window|Drawable) \\(.*\\)\\): the window "
       "is gone\n"});
}

// A recording onto what is no file (a FIFO would block the open, a device
// swallow it) is said before the window opens, as any other command-line
// mistake, and what stood there is left as it was.
TEST(WindowSession, ARecordingThatCannotBeWrittenIsOneLineAndStatusTwo) {
  SKIP_WITHOUT("Xvfb");
  WindowRig w;
  const ScratchDir& dir = w.dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  for (const std::string& path : {std::string("/dev/full"), (dir / "fifo").string()}) {
    ASSERT_TRUE(w.launch({"--record-over", path}));
    EXPECT_EQ(w.game->wait(20s), 2) << path;
    EXPECT_EQ(read_file(dir / "err.txt"),
              "flumberdash: cannot write key script '" + path + "': not a regular file\n");
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
}

// A key script played in the window, from a folder without the game's files:
// the game plays in its own folder, filled from the source tree's data.
TEST(WindowSession, AReplayInTheWindowPlaysTheSameGameInTheGamesOwnFolder) {
  SKIP_WITHOUT("Xvfb");
  WindowRig w(false);
  const ScratchDir& empty = w.dir;
  ScratchDir headless;
  const std::string script = "5 Enter\n25 Enter\n40 Right\n48 Space\n60 Esc\n80 Esc\n";
  empty.write("keys.txt", "flumberdash-keys 1\nstart 1000\n" + script);
  fs::create_directories(empty / "xdg/flumberdash");
  const std::string kept_record = " 5             2 \r\n";  // not beaten by a short game
  empty.write("xdg/flumberdash/flumb.yah", kept_record);

  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(w.launch({"--replay", "keys.txt", "--trace", "trace.tsv"},
                       {{"XDG_DATA_HOME", (empty / "xdg").string()}}));
  ASSERT_EQ(w.game->wait(30s), 0) << read_file(empty / "err.txt");
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GT(seconds, 80 / 18.2065 - 0.2) << "a window replay plays at the real pace";

  EXPECT_TRUE(fs::exists(empty / "xdg/flumberdash/flumb.spr"));
  EXPECT_EQ(empty.read("xdg/flumberdash/flumb.yah"), kept_record);
  for (const auto& entry : fs::directory_iterator(empty.path())) {
    const std::string n = entry.path().filename().string();
    EXPECT_TRUE(n == "keys.txt" || n == "trace.tsv" || n == "xdg" || n == "out.txt" ||
                n == "err.txt" || n.rfind("xvfb.", 0) == 0)
        << "the game wrote " << n << " where it was started";
  }
  const RunResult replay = run_script(headless, "start 1000\n" + script, {"--trace", "trace.tsv"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, read_file(empty / "out.txt"));
  EXPECT_EQ(headless.read("trace.tsv"), empty.read("trace.tsv"));
}

// Watching a replay never changes the player's record: the game plays against
// a private copy of it, gone when the program ends.
TEST(WindowSession, AWindowReplayLeavesThePlayersRecordAsItWas) {
  SKIP_WITHOUT("Xvfb");
  WindowRig w;
  const ScratchDir& dir = w.dir;
  ScratchDir headless;
  // A game left at level 1, above the shipped record, then the menu's Esc.
  const std::string script = "start 0\n0 x\n12 Enter\n30 Esc\n45 Esc\n";
  dir.write("keys.txt", "flumberdash-keys 1\n" + script);
  const std::string record = dir.read("flumb.yah");
  fs::create_directories(dir / "tmp");

  ASSERT_TRUE(w.launch({"--replay", "keys.txt"}, {{"TMPDIR", (dir / "tmp").string()}}));
  ASSERT_EQ(w.game->wait(30s), 0) << read_file(dir / "err.txt");
  EXPECT_EQ(dir.read("flumb.yah"), record);
  EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the private copy is removed";

  // The same keys headless, where the record is the run's own: it rises.
  const RunResult replay = run_script(headless, script);
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_NE(headless.read("flumb.yah"), record);
  EXPECT_EQ(replay.out, read_file(dir / "out.txt")) << "the same game in the window";
}

// The run-time error report in the window: the window stays live and the
// program ends only at a fresh key.
TEST(WindowSession, AFatalErrorWaitsForAKeyInTheWindow) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  w.dir.write("flumb.spr", "BM too short");  // shorter than its header
  ASSERT_TRUE(w.start({}));
  std::this_thread::sleep_for(1s);
  press(w.x.display, "Return", 1500ms);  // past the title: the sheet is read
  EXPECT_EQ(w.game->wait(0s), -1) << "ended before a key was pressed";
  press(w.x.display, "x", 0ms);
  EXPECT_EQ(w.game->wait(20s), 1);
  EXPECT_NE(read_file(w.dir / "err.txt").find("flumberdash: Illegal function call"),
            std::string::npos)
      << read_file(w.dir / "err.txt");
}

TEST(WindowSession, NoDisplayIsOneLineAndStatusOne) {
  ScratchDir dir;
  dir.write("old.keys", "flumberdash-keys 1\n");
  for (const std::string& display : {std::string(), std::string(":54321")}) {
    // --record-over lets an existing file through to the window.
    Process game({FLUMB_BINARY, "--record-over", "old.keys"}, dir.path(),
                 environment_with({{"DISPLAY", display},
                                   {"WAYLAND_DISPLAY", ""},
                                   {"XDG_RUNTIME_DIR", ""},
                                   {"SDL_VIDEODRIVER", ""}}),
                 dir / "out.txt", dir / "err.txt");
    EXPECT_EQ(game.wait(20s), 1) << display;
    const std::string err = read_file(dir / "err.txt");
    EXPECT_EQ(err.find("flumberdash: cannot open a window: "), 0u) << err;
    EXPECT_NE(err.find("; use --headless to run without one\n"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
}
