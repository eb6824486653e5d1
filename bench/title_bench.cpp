// A whole headless title sequence: fifty names, the big title, its pause, the
// sprite sheet, then the run ends.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "headless_run.h"
#include "shell/title.h"

static void HeadlessTitleSequence(benchmark::State& state) {
  std::filesystem::current_path(std::filesystem::path(FLUMB_SOURCE_DIR) / "data");
  QuietStdout quiet;
  for (auto _ : state) {
    reset_platform();
    title_print_count = 0;
    Session session;
    session.gate.until = 130;  // past the pause and the sheet
    run_headless(std::move(session));
  }
}
BENCHMARK(HeadlessTitleSequence)->Unit(benchmark::kMicrosecond);
