// A headless run stopped from outside (SIGTERM, SIGHUP, SIGINT) leaves no
// half-written output; what a run killed outright left is removed by the next
// run of that output, and what a live run is writing is not.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/run_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Mode 3 games one after another, each ended by the food, for hours of ticks:
// a movie of it takes the program half a minute.
std::string long_game() {
  std::string keys =
      "flumberdash-keys 2\nstart 0\n5 Enter\n30 Down\n31 Down\n32 Down\n33 Down\n34 Enter\n"
      "35 Enter\n40 Up\n41 Up\n42 Up\n43 Up\n50 Enter\n";
  for (int tick = 725; tick < 250000; tick += 50) keys += std::to_string(tick) + " Enter\n";
  return keys;
}

std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().rfind("m.gif.tmp-", 0) == 0)
      found.push_back(entry.path().filename().string());
  return found;
}

// Waits until the folder's temporaries of m.gif are one, and not `old`.
std::string wait_for_new_temporary(const fs::path& dir, const std::string& old = "") {
  for (auto end = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < end;
       std::this_thread::sleep_for(5ms)) {
    const std::vector<std::string> found = temporaries(dir);
    if (found.size() == 1 && found[0] != old) return found[0];
  }
  return "";
}

std::unique_ptr<Process> start_movie(const ScratchDir& dir) {
  dir.write("long.keys", long_game());
  return std::make_unique<Process>(std::vector<std::string>{FLUMB_BINARY, "--headless", "--replay",
                                                            "long.keys", "--movie", "m.gif"},
                                   dir.path(), environment_with({}), dir / "out.txt",
                                   dir / "err.txt");
}

}  // namespace

TEST(KilledRun, AStoppedRunLeavesNoHalfWrittenOutput) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    ScratchDir dir;
    const std::unique_ptr<Process> run = start_movie(dir);
    ASSERT_NE(wait_for_new_temporary(dir.path()), "") << sig;
    run->signal(sig);
    EXPECT_EQ(run->wait(20s), 128 + sig);
    EXPECT_TRUE(temporaries(dir.path()).empty()) << sig;
    EXPECT_FALSE(fs::exists(dir / "m.gif")) << sig;
  }
}

TEST(KilledRun, WhatAKilledRunLeftGoesAndWhatALiveRunWritesStays) {
  ScratchDir dir;
  const std::unique_ptr<Process> killed = start_movie(dir);
  const std::string left = wait_for_new_temporary(dir.path());
  ASSERT_NE(left, "");
  killed->signal(SIGKILL);
  EXPECT_EQ(killed->wait(20s), 128 + SIGKILL);
  ASSERT_EQ(temporaries(dir.path()), std::vector<std::string>{left}) << "SIGKILL leaves it";

  // The next run of m.gif takes the dead one's place.
  const std::unique_ptr<Process> live = start_movie(dir);
  const std::string writing = wait_for_new_temporary(dir.path(), left);
  ASSERT_NE(writing, "");

  // A short run of m.gif meanwhile leaves the live run's temporary alone.
  const RunResult short_run = run_script(dir, "start 5\n5 Enter\n60 x\n", {"--movie", "m.gif"});
  EXPECT_EQ(short_run.status, 0) << short_run.err;
  EXPECT_TRUE(fs::exists(dir / "m.gif"));
  EXPECT_EQ(temporaries(dir.path()), std::vector<std::string>{writing});

  live->signal(SIGTERM);
  EXPECT_EQ(live->wait(20s), 128 + SIGTERM);
  EXPECT_TRUE(temporaries(dir.path()).empty());
}
