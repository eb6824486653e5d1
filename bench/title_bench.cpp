// A whole headless title sequence: fifty names, the big title, its pause, the
// sprite sheet, then the run ends.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/headless.h"
#include "platform/input_gate.h"
#include "platform/program.h"
#include "shell/main_loop.h"
#include "shell/title.h"

static void HeadlessTitleSequence(benchmark::State& state) {
  std::filesystem::current_path(std::filesystem::path(FLUMB_SOURCE_DIR) / "data");
  // The farewell goes to standard output at every end; keep it out of the report.
  std::fflush(stdout);
  const int saved_stdout = ::dup(1);
  const int null_out = ::open("/dev/null", O_WRONLY);
  ::dup2(null_out, 1);
  for (auto _ : state) {
    reset_platform();
    title_print_count = 0;
    GateOptions options;
    options.until = 130;  // past the pause and the sheet
    VirtualClock headless;
    std::string error;
    input_gate().start(headless, std::move(options), error);
    try {
      run_game_program();
    } catch (const ProgramEnd& end) {
      benchmark::DoNotOptimize(end.status);
    }
  }
  std::fflush(stdout);
  ::dup2(saved_stdout, 1);
  ::close(null_out);
  ::close(saved_stdout);
}
BENCHMARK(HeadlessTitleSequence)->Unit(benchmark::kMicrosecond);
