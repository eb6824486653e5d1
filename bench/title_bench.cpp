// A whole headless title sequence: fifty names, the big title, its pause, the
// sprite sheet, then the run ends.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/headless.h"
#include "platform/program.h"
#include "shell/title.h"

static void HeadlessTitleSequence(benchmark::State& state) {
  std::filesystem::current_path(std::filesystem::path(FLUMB_SOURCE_DIR) / "data");
  for (auto _ : state) {
    reset_platform();
    title_print_count = 0;
    HeadlessOptions options;
    options.until = 130;  // past the pause and the sheet
    HeadlessBackend headless(options);
    set_backend(&headless);
    try {
      run_game_program();
    } catch (const ProgramEnd& end) {
      benchmark::DoNotOptimize(end.status);
    }
  }
}
BENCHMARK(HeadlessTitleSequence)->Unit(benchmark::kMicrosecond);
