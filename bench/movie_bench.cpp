// A minute of play as a movie: the stored game of tests/reliability from tick
// 170 (the first game under way) to 1262, at scale 1 and 2, against the same
// run without a movie. The counter is the size of the GIF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <variant>

#include "app/movie.h"
#include "game/game_state.h"
#include "headless_run.h"
#include "platform/session/key_script.h"
#include "shell/title.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t clip_from = 170, clip_to = 1262;  // 1092 ticks: 60.0 s

void run_minute(benchmark::State& state, bool with_movie) {
  const fs::path source = FLUMB_SOURCE_DIR;
  const fs::path work =
      fs::temp_directory_path() / ("flumb-movie-bench-" + std::to_string(::getpid()));
  fs::create_directories(work);
  for (const char* name : {"flumb.spr", "flumb.yah"})
    fs::copy_file(source / "data" / name, work / name, fs::copy_options::overwrite_existing);
  const fs::path old = fs::current_path();
  fs::current_path(work);  // the run's record is written here, not in the source tree
  auto parsed = read_key_script_file((source / "tests/reliability/determinism.keys").string(),
                                     "determinism.keys");
  if (!std::holds_alternative<KeyScript>(parsed)) {
    state.SkipWithError("cannot read the stored game");
    fs::current_path(old);
    fs::remove_all(work);
    return;
  }
  const KeyScript script = std::get<KeyScript>(parsed);
  std::optional<QuietStdout> quiet(std::in_place);
  for (auto _ : state) {
    state.PauseTiming();  // each run from the shipped record, which the last one raised
    fs::copy_file(source / "data/flumb.yah", "flumb.yah", fs::copy_options::overwrite_existing);
    state.ResumeTiming();
    reset_platform();
    title_print_count = 0;
    game = GameState{};
    MovieWriter movie;
    std::string error;
    Session session;
    session.gate.script = script;
    session.gate.until = clip_to;
    if (with_movie) {
      movie.open(MovieOptions{"minute.gif", clip_from, clip_to, static_cast<int>(state.range(0))},
                 error);
      session.gate.watcher = &movie;
    }
    run_headless(std::move(session));
  }
  quiet.reset();
  if (with_movie) state.counters["gif_bytes"] = static_cast<double>(fs::file_size("minute.gif"));
  fs::current_path(old);
  fs::remove_all(work);
}

void MovieOfAMinute(benchmark::State& state) {
  run_minute(state, true);
}
void SameMinuteWithoutMovie(benchmark::State& state) {
  run_minute(state, false);
}

}  // namespace

BENCHMARK(MovieOfAMinute)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(SameMinuteWithoutMovie)->Arg(1)->Unit(benchmark::kMillisecond);
