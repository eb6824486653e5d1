/*
 * Runs move strings through the pen and compares the pixels and the state they leave. Plotting a
 * point first sets both where the pen starts and the colour it draws in, since draw_pen_string
 * takes neither. Tests read the global screen after the helper returns, so they see the state of
 * its latest run.
 */
#include "platform/pen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "platform/screen.h"
#include "support/test_support.h"

namespace {

PixelSet pen_pixels(std::string_view moves, float x = 100, float y = 100) {
  start_graphics_test();
  plot_pixel(x, y, 9);
  draw_pen_string(moves);
  return pixels_of(9);
}

}  // namespace

TEST(PenString, DrawsAndErasesTheMenuPointer) {
  start_graphics_test();
  PixelSet arrow;
  for (int dx = 0; dx <= 10; ++dx) arrow.insert({55 + dx, 59});
  for (int dy = -3; dy <= 3; ++dy) arrow.insert({55 + 7, 59 + dy});
  for (int dy = -2; dy <= 2; ++dy) arrow.insert({55 + 8, 59 + dy});
  for (int dy = -1; dy <= 1; ++dy) arrow.insert({55 + 9, 59 + dy});
  // 11 along the row plus columns of 7, 5 and 3, less the 3 pixels where they cross it.
  ASSERT_EQ(arrow.size(), 23u);

  plot_pixel(55, 59, 42);
  screen.text_colour = 11;  // the pen keeps the plotted colour
  // From (55,59) the pen goes to (65,59), (62,56), (62,62), (65,59), (63,59), (63,58) and ends at
  // (63,61); u without a number moves one.
  draw_pen_string("r10h3d6e3l2ud3");
  EXPECT_EQ(pixels_of(42), arrow);
  EXPECT_EQ(screen.graphics_point, (Point16{63, 61}));
  EXPECT_EQ(screen.drawing_colour, 42);
  EXPECT_EQ(screen.text_colour, 11);
  EXPECT_EQ(screen.cursor_row, 1);

  // Plotting 0 at the start puts the pen back and makes the same moves erase.
  plot_pixel(55, 59, 0);
  draw_pen_string("r10h3d6e3l2ud3");
  EXPECT_EQ(count_pixels(0), screen_width * screen_height);
  EXPECT_EQ(screen.graphics_point, (Point16{63, 61}));
}

TEST(PenString, SpellingsOfTheSameMoves) {
  const std::pair<std::string, std::string> same[] = {
      {"u", "u1"},         {"R10H3D6E3L2UD3", "r10h3d6e3l2ud3"},
      {"r2 d2\t", "r2d2"}, {"r1r1r1", "r3"},
      {"f0003", "f3"},     {"", ""}};
  for (const auto& [a, b] : same) EXPECT_EQ(pen_pixels(a), pen_pixels(b)) << a << " / " << b;
  EXPECT_EQ(pen_pixels("u"), (PixelSet{{100, 100}, {100, 99}}));
}

TEST(PenString, EachLetterMovesItsWay) {
  struct Case {
    const char* moves;
    Point16 end;
    size_t pixels;
  };
  // A move of 5 draws 6 pixels, the start included; r9999 reaches x 10099 but shows only x 100 to
  // 319, which is 220.
  const Case cases[] = {{"u5", {100, 95}, 6},  {"d5", {100, 105}, 6}, {"l5", {95, 100}, 6},
                        {"r5", {105, 100}, 6}, {"e5", {105, 95}, 6},  {"f5", {105, 105}, 6},
                        {"g5", {95, 105}, 6},  {"h5", {95, 95}, 6},   {"r9999", {10099, 100}, 220}};
  for (const Case& c : cases) {
    const PixelSet drawn = pen_pixels(c.moves);
    EXPECT_EQ(drawn.size(), c.pixels) << c.moves;
    EXPECT_EQ(screen.graphics_point, c.end) << c.moves;
  }
  EXPECT_TRUE(pen_pixels("g5").count({95, 105}));
}

TEST(PenString, AMoveOffTheScreenStillMovesThePen) {
  // x runs from 5 to -5 and only 5 down to 0 shows; in the next string, the way back along y = 8
  // shows 0 to 15.
  EXPECT_EQ(pen_pixels("l10", 5, 5).size(), 6u);
  EXPECT_EQ(screen.graphics_point, (Point16{-5, 5}));
  // Coming back on: only the pixels on the screen are drawn.
  EXPECT_EQ(pen_pixels("l10d3r20", 5, 5).size(), 6u + 16u);
  EXPECT_EQ(screen.graphics_point, (Point16{15, 8}));
}

TEST(PenString, ABadCharacterIsAnIllegalFunctionCallAfterTheEarlierMoves) {
  // Spaces are allowed between moves, but not a number without its letter; r0 and r10000 fall just
  // outside 1 to 9999.
  const char* const bad[] = {"r5x", "r5 5", "5r", "r0", "r10000", "r5m3", "r5,"};
  for (const char* moves : bad) {
    start_graphics_test();
    plot_pixel(100, 100, 9);
    EXPECT_EQ(fatal_message_of([&] { draw_pen_string(moves); }), "Illegal function call") << moves;
  }
  start_graphics_test();
  plot_pixel(100, 100, 9);
  fatal_message_of([] { draw_pen_string("r5x"); });
  for (int x = 100; x <= 105; ++x) EXPECT_EQ(pixel_at(x, 100), 9) << x;
}
