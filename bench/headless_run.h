// What the whole-program benchmarks share: standard output kept out of the
// report, and one headless run of the program to its end.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <utility>

#include "platform/program.h"
#include "platform/session/headless.h"
#include "platform/session/input_gate.h"
#include "shell/main_loop.h"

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

// The program on the virtual clock, from the start to the end the options set.
inline void run_headless(GateOptions options) {
  VirtualClock headless;
  std::string error;
  input_gate().start(headless, std::move(options), error);
  try {
    run_game_program();
  } catch (const ProgramEnd& end) {
    benchmark::DoNotOptimize(end.status);
  }
}
