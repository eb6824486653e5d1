// The drawing primitives at the sizes the game uses them.
#include <benchmark/benchmark.h>

#include "platform/draw.h"
#include "platform/pen.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

void start_graphics() {
  screen = Screen{};
  set_graphics_mode();
}

SpriteBuffer player_sized_sprite() {
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 16; ++x) {
      plot_pixel(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x ^ y));
    }
  }
  SpriteBuffer sprite(244);
  capture_sprite(0, 0, 15, 14, sprite);
  return sprite;
}

// Alternating between two colours makes every call change every pixel it touches.
float next_colour(int& i) {
  return static_cast<float>(2 + (i++ & 1));
}

void BM_FillBoxField(benchmark::State& state) {
  start_graphics();
  int i = 0;
  for (auto _ : state) {
    fill_box(10, 10, 310, 190, next_colour(i));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FillBoxField);

void BM_PutSprite16x15(benchmark::State& state) {
  start_graphics();
  const SpriteBuffer sprite = player_sized_sprite();
  float x = 100;
  for (auto _ : state) {
    put_sprite(x, 100, sprite);
    x = x == 100 ? 101 : 100;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PutSprite16x15);

void BM_DrawCircleRadius10(benchmark::State& state) {
  start_graphics();
  int i = 0;
  for (auto _ : state) {
    draw_circle(160, 100, 10, next_colour(i));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCircleRadius10);

// The menu background: everything outside the frame and the record lines.
void BM_FloodFillMenuScreen(benchmark::State& state) {
  start_graphics();
  set_text_colour(55);
  locate_cursor(22, 5);
  print_text("Highest level reached is level", Ending::none);
  print_number(3, Ending::line_end);
  locate_cursor(23, 16);
  print_text("on mode", Ending::none);
  print_number(2, Ending::line_end);
  draw_box(40, 40, 280, 160, 55);
  int i = 0;
  for (auto _ : state) {
    flood_fill(0, 0, static_cast<float>(4 + (i++ & 1)), 55);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FloodFillMenuScreen);

void BM_MenuPointer(benchmark::State& state) {
  start_graphics();
  int i = 0;
  for (auto _ : state) {
    plot_pixel(55, 59, static_cast<float>(42 * (i++ & 1)));
    draw_pen_string("r10h3d6e3l2ud3");
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MenuPointer);

// The drawing of one play pass: erase and redraw the player and two food items, and
// the power ring.
void BM_PlayPassDrawing(benchmark::State& state) {
  start_graphics();
  const SpriteBuffer sprite = player_sized_sprite();
  float x = 100;
  for (auto _ : state) {
    for (float dx : {0.0f, 60.0f, 120.0f}) {
      fill_box(x + dx, 80, x + dx + 15, 94, 2);
      put_sprite(x + dx + 1, 80, sprite);
    }
    draw_circle(x + 8, 87, 20, 14);
    x = x == 100 ? 101 : 100;
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlayPassDrawing);

}  // namespace
