// A headless run stopped from outside (SIGTERM, SIGHUP, SIGINT) leaves no
// half-written output; what a run killed outright left is removed by the next
// run of that output, and what a live run is writing is not.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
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

// Waits until the folder's temporaries of m.gif are one, and not `old`,
// looking again each time a file comes or goes there.
std::string wait_for_new_temporary(const fs::path& dir, const std::string& old = "") {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  // Watched before the first look, so that nothing comes unseen in between.
  ::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO);
  std::string seen;
  const auto end = std::chrono::steady_clock::now() + 20s;
  for (pollfd p{watch, POLLIN, 0};;) {
    const std::vector<std::string> found = temporaries(dir);
    if (found.size() == 1 && found[0] != old) {
      seen = found[0];
      break;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char events[4096];
    if (::read(watch, events, sizeof events) <= 0) break;
  }
  ::close(watch);
  return seen;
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
