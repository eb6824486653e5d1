#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "platform/draw.h"
#include "platform/screen.h"
#include "support/test_support.h"

namespace {

using Picture = std::array<uint8_t, screen_width * screen_height>;

void start_graphics() {
  start_test_platform();
  set_graphics_mode();
}

// What a fill must give on a screen without the paint colour: the 4-connected
// region of non-border pixels around the seed, painted.
Picture reference_fill(Picture picture, int x, int y, uint8_t paint, uint8_t border) {
  const auto at = [&](int px, int py) -> uint8_t& {
    return picture[static_cast<size_t>(py * screen_width + px)];
  };
  if (at(x, y) == border) return picture;
  std::vector<std::pair<int, int>> pending = {{x, y}};
  at(x, y) = paint;
  while (!pending.empty()) {
    const auto [px, py] = pending.back();
    pending.pop_back();
    const std::pair<int, int> neighbours[] = {
        {px - 1, py}, {px + 1, py}, {px, py - 1}, {px, py + 1}};
    for (auto [nx, ny] : neighbours) {
      if (!on_screen(nx, ny) || at(nx, ny) == border || at(nx, ny) == paint) continue;
      at(nx, ny) = paint;
      pending.push_back({nx, ny});
    }
  }
  return picture;
}

void expect_fill_matches_reference(int x, int y, uint8_t paint, uint8_t border) {
  const Picture expected = reference_fill(screen.pixels, x, y, paint, border);
  flood_fill(static_cast<float>(x), static_cast<float>(y), paint, border);
  int wrong = 0;
  for (size_t i = 0; i < expected.size(); ++i) wrong += screen.pixels[i] != expected[i];
  EXPECT_EQ(wrong, 0) << "seed " << x << "," << y;
}

// Strokes in the border colour the way printed letters leave them: an "o" and an "e"
// enclose holes, a "u" does not.
void draw_letter_shapes(int x, int y, int colour) {
  const auto c = static_cast<float>(colour);
  const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
  draw_box(fx, fy, fx + 5, fy + 6, c);       // o
  draw_box(fx + 8, fy, fx + 13, fy + 6, c);  // e: a closed bowl over a bar, open bottom right
  draw_line(fx + 8, fy + 3, fx + 13, fy + 3, c);
  plot_pixel(fx + 13, fy + 5, 0);
  plot_pixel(fx + 13, fy + 4, 0);
  draw_line(fx + 16, fy, fx + 16, fy + 6, c);  // u
  draw_line(fx + 21, fy, fx + 21, fy + 6, c);
  draw_line(fx + 16, fy + 6, fx + 21, fy + 6, c);
}

}  // namespace

TEST(FloodFill, OutsideABoxStopsAtTheOutlineAndTheLetters) {
  start_graphics();
  draw_box(40, 40, 280, 160, 55);
  for (int i = 0; i < 6; ++i) draw_letter_shapes(32 + 30 * i, 170, 55);
  draw_letter_shapes(0, 193, 55);  // against the screen's lower and left edges
  expect_fill_matches_reference(0, 0, 4, 55);

  EXPECT_EQ(pixel_at(100, 100), 0);  // inside the box
  EXPECT_EQ(pixel_at(34, 172), 0);   // inside an "o"
  EXPECT_EQ(pixel_at(42, 172), 0);   // the bowl of an "e"
  EXPECT_EQ(pixel_at(42, 175), 4);   // below the bar of an "e"
  EXPECT_EQ(pixel_at(50, 172), 4);   // inside a "u"
  EXPECT_EQ(pixel_at(2, 195), 0);    // an "o" on the screen edge
  EXPECT_EQ(count_pixels(0), 239 * 119 + 7 * 4 * 5 + 7 * 2 * 4);
  EXPECT_EQ(screen.graphics_point, (Point16{0, 0}));
  EXPECT_EQ(screen.drawing_colour, 4);
}

TEST(FloodFill, MatchesTheConnectedRegionOnRandomScreens) {
  const double densities[] = {0.1, 0.3, 0.4, 0.45, 0.55};
  std::mt19937 generator(20240601);
  for (double density : densities) {
    start_graphics();
    std::bernoulli_distribution is_border(density);
    std::uniform_int_distribution<int> other(0, 3);
    const uint8_t others[] = {0, 1, 2, 200};
    for (uint8_t& p : screen.pixels) p = is_border(generator) ? 9 : others[other(generator)];
    std::uniform_int_distribution<int> any_x(0, screen_width - 1), any_y(0, screen_height - 1);
    int x = 0, y = 0;
    do {
      x = any_x(generator);
      y = any_y(generator);
    } while (pixel_at(x, y) == 9);
    SCOPED_TRACE(density);
    expect_fill_matches_reference(x, y, 14, 9);
  }
}

TEST(FloodFill, WindingCorridorsReachEveryTurn) {
  // A serpentine: walls from alternate sides, so the fill must turn back on every row pair.
  start_graphics();
  for (int y = 4; y < screen_height; y += 4) {
    if (y % 8 == 4) {
      draw_line(0, static_cast<float>(y), 317, static_cast<float>(y), 9);
    } else {
      draw_line(2, static_cast<float>(y), 319, static_cast<float>(y), 9);
    }
  }
  for (int x = 3; x < screen_width; x += 6)
    draw_line(static_cast<float>(x), 1, static_cast<float>(x), 2, 9);
  expect_fill_matches_reference(160, 198, 4, 9);
  EXPECT_EQ(pixel_at(5, 0), 4);
}

TEST(FloodFill, SeedOnTheBorderColourOrOffTheScreenChangesNothing) {
  start_graphics();
  draw_box(10, 10, 20, 20, 55);
  plot_pixel(5, 5, 3);
  const Picture before = screen.pixels;
  flood_fill(10, 15, 4, 55);
  EXPECT_EQ(screen.pixels, before);
  EXPECT_EQ(screen.graphics_point, (Point16{10, 15}));
  EXPECT_EQ(screen.drawing_colour, 4);

  flood_fill(-1, 15, 6, 55);
  flood_fill(15, 200, 6, 55);
  EXPECT_EQ(screen.pixels, before);
  EXPECT_EQ(screen.graphics_point, (Point16{15, 200}));
  EXPECT_EQ(screen.drawing_colour, 4);
}

TEST(FloodFill, RunsAlreadyInThePaintColourAreDeadEnds) {
  start_graphics();
  draw_line(0, 99, 319, 99, 4);  // a whole row already painted
  flood_fill(10, 150, 4, 55);
  EXPECT_EQ(count_pixels(4), 101 * 320);  // rows 99 to 199
  EXPECT_EQ(pixel_at(10, 50), 0);         // the fill never passed the painted row

  // A border-coloured paint fills the region once and stops.
  start_graphics();
  draw_box(10, 10, 20, 20, 55);
  flood_fill(15, 15, 55, 55);
  EXPECT_EQ(count_pixels(55), 11 * 11);
}
