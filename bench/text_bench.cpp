// The weight line is printed once a pass of the play loop.
#include <benchmark/benchmark.h>

#include "platform/backend.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

void start_graphics() {
  reset_platform();
  set_graphics_mode();
  set_text_colour(14);
}

void BM_PrintWeightLineText(benchmark::State& state) {
  start_graphics();
  for (auto _ : state) {
    locate_cursor(1, 1);
    print_text("You now weigh 150 pounds!  ", Ending::none);
    // Handing over the pixel pointer makes the drawn screen count as used, so the printing has to
    // be done.
    benchmark::DoNotOptimize(screen.pixels.data());
  }
  // The text has 27 characters, both trailing spaces counted; a changed text needs a changed
  // factor.
  state.SetItemsProcessed(state.iterations() * 27);  // characters
}
BENCHMARK(BM_PrintWeightLineText);

// As the play loop prints it: text, number, text.
void BM_PrintWeightLineAsThePlayLoop(benchmark::State& state) {
  start_graphics();
  float weight = 150.0f;
  for (auto _ : state) {
    locate_cursor(1, 1);
    print_text("You now weigh", Ending::none);
    print_number(weight, Ending::none);
    print_text("pounds!  ", Ending::none);
    benchmark::DoNotOptimize(screen.pixels.data());
    // Climbs from 150 to 1000 and starts again, so the number has three digits and, at the top,
    // four.
    weight = weight < 1000.0f ? weight + 1.0f : 150.0f;
  }
}
BENCHMARK(BM_PrintWeightLineAsThePlayLoop);

// Formatting alone, over the same 851 values as the benchmark above, with no drawing in the
// figure.
void BM_FormatNumber(benchmark::State& state) {
  float value = 150.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(format_number(value));
    value = value < 1000.0f ? value + 1.0f : 150.0f;
  }
}
BENCHMARK(BM_FormatNumber);

}  // namespace
