// Play passes a second, headless, with the trace off and on: a long practice
// game, and a busy mode-4 game (both slots, the ring every pass, turns and shots).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "assets/sprites.h"
#include "game/game_state.h"
#include "game/play_routines.h"
#include "game/trace.h"
#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/session/headless.h"
#include "platform/session/input_gate.h"

namespace {

void make_plain_sprite(SpriteBuffer& buffer, int width, int height, int colour) {
  buffer = SpriteBuffer(static_cast<size_t>(4 + width * height));
  fill_box(0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1),
           static_cast<float>(colour));
  capture_sprite(0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1), buffer);
}

// The game at a level on the virtual clock, with plain sprites. No session and
// no run_session: the bench times one play pass at a time, not a whole run.
void start_game(VirtualClock& clock, float level, float mode, float cheat_step) {
  reset_platform();
  std::string error;
  input_gate().start(clock, GateOptions{}, error);
  set_graphics_mode();
  for (int d = 1; d <= 16; ++d) {
    make_plain_sprite(sprites.player_frame_a[d], 16, 15, 50);
    make_plain_sprite(sprites.player_frame_b[d], 16, 14, 51);
  }
  const int sizes[4][2] = {{31, 11}, {26, 11}, {29, 15}, {17, 19}};
  for (int k = 0; k < 4; ++k)
    make_plain_sprite(sprites.item_sprite[k], sizes[k][0], sizes[k][1], 60 + k);
  for (int f = 1; f <= 4; ++f) make_plain_sprite(sprites.shot_sprite[f], 6, 6, 70 + f);
  game = GameState{};
  game.level = level;
  game.mode = mode;
  game.cheat_step = cheat_step;
  set_up_level();
}

void run_passes(benchmark::State& state, float level, float mode, float cheat_step, bool busy) {
  VirtualClock clock;
  start_game(clock, level, mode, cheat_step);
  // A trace takes only a regular file now: one in the temporary folder, removed after.
  const std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                      ("flumb-bench-" + std::to_string(::getpid()) + ".tsv");
  std::string why;
  if (state.range(0) != 0 && !open_trace(trace.string(), why)) state.SkipWithError(why.c_str());
  uint64_t pass = 0;
  for (auto _ : state) {
    if (busy) {
      if (pass % 7 == 0) deliver_key(Keystroke{0, static_cast<uint8_t>(scan_right)});
      if (pass % 11 == 0) deliver_key(Keystroke{0, static_cast<uint8_t>(scan_left)});
      if (pass % 5 == 0) deliver_key(Keystroke{' ', 0});
      if (game.weight < 200) game.weight = 1000;  // stay in the level
    }
    benchmark::DoNotOptimize(play_pass());
    ++pass;
  }
  close_trace();
  std::error_code ignored;
  std::filesystem::remove(trace, ignored);
  state.SetItemsProcessed(state.iterations());
  state.counters["passes/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void PracticeGame(benchmark::State& state) {
  run_passes(state, 0, 1, 0, false);
}
void BusyMode4Game(benchmark::State& state) {
  run_passes(state, 1, 4, 3, true);
}

}  // namespace

BENCHMARK(PracticeGame)->ArgName("trace")->Arg(0)->Arg(1);
BENCHMARK(BusyMode4Game)->ArgName("trace")->Arg(0)->Arg(1);
