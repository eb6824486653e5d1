// What the whole-program benchmarks share: standard output kept out of the
// report, and one headless run of the program to its end.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "app/session.h"
#include "platform/session/headless.h"

// The farewell goes to standard output at every end; while this lives it goes
// to /dev/null.
class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = ::dup(1);
    const int null_out = ::open("/dev/null", O_WRONLY);
    ::dup2(null_out, 1);
    ::close(null_out);
  }
  ~QuietStdout() {
    std::fflush(stdout);
    ::dup2(saved_, 1);
    ::close(saved_);
  }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

 private:
  int saved_ = -1;
};

// The program on the virtual clock, from the start to the end the session
// sets, as the command line runs it.
inline void run_headless(Session session) {
  VirtualClock headless;
  SessionFailure failure;
  benchmark::DoNotOptimize(run_session(headless, std::move(session), failure));
}
