// Pause in the window, on a private Xvfb display, typed at with xdotool: the
// clock stands still while paused, so a session with pauses replays headless to
// the same game; losing the focus pauses too.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "support/run_support.h"
#include "window/xvfb_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Span {
  uint64_t from, to;
};

// The "# pause at T" and "# resume at T" lines of a recording, in pairs.
std::vector<Span> pauses_in(const std::string& recording) {
  std::vector<Span> spans;
  const std::regex line("# (pause|resume) at ([0-9]+)");
  for (std::sregex_iterator m(recording.begin(), recording.end(), line), end; m != end; ++m) {
    const uint64_t tick = std::stoull((*m)[2]);
    if ((*m)[1] == "pause")
      spans.push_back(Span{tick, 0});
    else if (!spans.empty())
      spans.back().to = tick;
  }
  return spans;
}

// The tick of each line of a play trace, with the level it is on.
std::vector<std::pair<uint64_t, int>> passes_in(const std::string& trace) {
  std::vector<std::pair<uint64_t, int>> passes;
  std::istringstream in(trace);
  std::string header, row;
  std::getline(in, header);
  std::vector<std::string> names;
  std::istringstream columns(header);
  for (std::string name; std::getline(columns, name, '\t');) names.push_back(name);
  const auto column = [&](const std::string& n) {
    return static_cast<size_t>(std::find(names.begin(), names.end(), n) - names.begin());
  };
  const size_t tick = column("tick"), level = column("level");
  while (std::getline(in, row)) {
    std::vector<std::string> cells;
    std::istringstream fields(row);
    for (std::string cell; std::getline(fields, cell, '\t');) cells.push_back(cell);
    if (cells.size() > std::max(tick, level))
      passes.emplace_back(std::stoull(cells[tick]), std::stoi(cells[level]));
  }
  return passes;
}

}  // namespace

// P and Pause reach the gate wherever the program waits (the title's scatter,
// the menu, a game); where else a pause may fall is the gate's own business
// (tests/session/gate_test.cpp).
TEST(WindowPause, PausesInTheTitleMenuAndGameReplayHeadlessToTheSameGame) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ScratchDir replay_dir;
  ASSERT_TRUE(w.start({"--record", "rec.txt", "--trace", "trace.tsv"}));
  std::this_thread::sleep_for(800ms);
  press(w.x.display, "p", 600ms);        // in the title's scatter
  press(w.x.display, "Pause", 300ms);    // the other key resumes too
  press(w.x.display, "Return", 1000ms);  // the menu
  press(w.x.display, "Pause", 500ms);
  press(w.x.display, "Return", 300ms);  // dropped while paused
  press(w.x.display, "Pause", 300ms);
  // Mode 4, then a game.
  press(w.x.display, "Down Down Down Down Return Return Return Up Up Up Up Return", 200ms);
  press(w.x.display, "f i t", 1000ms);
  press(w.x.display, "p", 800ms);  // mid-game
  press(w.x.display, "p", 600ms);
  press(w.x.display, "Escape", 900ms);   // back to the menu
  press(w.x.display, "Escape", 1500ms);  // and out: the farewell stays until a key
  press(w.x.display, "x", 0ms);
  ASSERT_EQ(w.game->wait(30s), 0) << read_file(w.dir / "err.txt");

  const std::string rec = read_file(w.dir / "rec.txt");
  const std::string trace = read_file(w.dir / "trace.tsv");
  const std::vector<Span> pauses = pauses_in(rec);
  const auto passes = passes_in(trace);
  ASSERT_EQ(pauses.size(), 3u) << rec;
  ASSERT_FALSE(passes.empty());
  for (const Span& p : pauses) EXPECT_EQ(p.from, p.to) << "the clock moved while paused\n" << rec;
  // Where each pause fell: before the first key, before the first pass, and
  // between two passes of the game.
  std::smatch first_key;
  ASSERT_TRUE(std::regex_search(rec, first_key, std::regex("\n([0-9]+) Enter\n"))) << rec;
  EXPECT_LT(pauses[0].from, std::stoull(first_key[1])) << rec;
  EXPECT_GT(pauses[1].from, std::stoull(first_key[1])) << rec;
  EXPECT_LT(pauses[1].from, passes.front().first) << rec;
  EXPECT_GT(pauses[2].from, passes.front().first) << rec;
  EXPECT_LT(pauses[2].from, passes.back().first) << rec;

  fs::copy_file(w.dir / "rec.txt", replay_dir / "rec.txt");
  const RunResult replay =
      run_flumberdash(replay_dir, {"--headless", "--replay", "rec.txt", "--trace", "trace.tsv"});
  ASSERT_EQ(replay.status, 0) << replay.err;
  EXPECT_EQ(replay.out, read_file(w.dir / "out.txt"));
  EXPECT_EQ(read_file(replay_dir / "trace.tsv"), trace);
  EXPECT_EQ(replay_dir.read("flumb.yah"), w.dir.read("flumb.yah"));
}

// Another key leaves the pause as it is; a click on the window plays on, as a
// tap does on the page, and reaches the game no more than P would.
TEST(WindowPause, LosingTheFocusPausesUntilAClick) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ASSERT_TRUE(w.start({"--record", "rec.txt"}));
  std::this_thread::sleep_for(800ms);
  press(w.x.display, "Return", 1000ms);
  // The focus goes to the desktop (the root window), then comes back.
  xdotool(w.x.display, "windowfocus --sync $(DISPLAY=" + w.x.display +
                           " xdotool search --maxdepth 0 --name '')");
  std::this_thread::sleep_for(1500ms);
  ASSERT_TRUE(focus_game_window(w.x.display));
  std::this_thread::sleep_for(500ms);
  press(w.x.display, "Down", 500ms);  // dropped: still paused
  xdotool(w.x.display, "mousemove --window " + game_window(w.x.display) + " 50 50 click 1");
  std::this_thread::sleep_for(500ms);
  press(w.x.display, "Escape", 1500ms);  // the farewell stays until a key
  press(w.x.display, "x", 0ms);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");
  const std::string rec = read_file(w.dir / "rec.txt");
  const std::vector<Span> pauses = pauses_in(rec);
  ASSERT_EQ(pauses.size(), 1u) << rec;
  EXPECT_EQ(pauses[0].from, pauses[0].to) << rec;
  EXPECT_EQ(rec.find(" Down\n"), std::string::npos) << rec;
}
