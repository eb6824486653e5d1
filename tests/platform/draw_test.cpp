/*
 * Draws on a fresh 320 by 200 graphics screen and then counts or lists the pixels of one colour,
 * or reads single ones. The tests also follow the state that drawing leaves in the shared screen
 * object: the graphics point, the drawing colour and the text cursor's row. Calls that may fail
 * run inside fatal_message_of, which gives the error's message, or nullopt when there was none.
 * Lines, boxes and circles are clipped at the edges, while a sprite that does not fit wholly is an
 * error.
 */
#include "platform/draw.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/pen.h"
#include "platform/screen.h"
#include "support/test_support.h"

namespace {

// The error report prints over the top rows; below them a failed operation must have
// left the screen blank.
int pixels_drawn_below_the_report() {
  int drawn = 0;
  for (int y = 32; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) drawn += pixel_at(x, y) != 0;
  }
  return drawn;
}

// Moves a shape given around (0, 0) to its centre. With clip, points off the screen are dropped,
// as a clipped drawing would drop them.
PixelSet shifted(const PixelSet& offsets, int dx, int dy, bool clip) {
  PixelSet out;
  for (auto [x, y] : offsets) {
    if (!clip || on_screen(x + dx, y + dy)) out.insert({x + dx, y + dy});
  }
  return out;
}

// The outline of radius 10, row by row from the centre row out.
PixelSet circle_of_radius_10() {
  PixelSet offsets;
  // Enters a point in all four quadrants. The set merges the doubles that arise where x or y is 0.
  const auto mirror = [&](int x, int y) {
    for (int sx : {-1, 1}) {
      for (int sy : {-1, 1}) offsets.insert({sx * x, sy * y});
    }
  };
  for (int y = 0; y <= 2; ++y) mirror(10, y);
  for (int y = 3; y <= 4; ++y) mirror(9, y);
  mirror(8, 5);
  mirror(7, 6);
  for (int x = 4; x <= 6; ++x) mirror(x, 7);
  // The outline reaches 10 pixels to each side but only 8 up and down.
  for (int x = 0; x <= 3; ++x) mirror(x, 8);
  return offsets;
}

// Builds a sprite in its stored form: a 4-byte header with the width in bits, low byte first, then
// the height, followed by one byte per pixel, row by row. Only the height's low byte is set, so
// the height must stay below 256. Pixels count 1, 2, 3 and so on up to 250 and never hold 0, so
// each one shows on a blank screen.
SpriteBuffer numbered_sprite(int width, int height) {
  SpriteBuffer sprite(static_cast<size_t>(4 + width * height));
  sprite.storage[0] = static_cast<uint8_t>(width * 8);
  sprite.storage[1] = static_cast<uint8_t>(width * 8 >> 8);
  sprite.storage[2] = static_cast<uint8_t>(height);
  for (int i = 0; i < width * height; ++i)
    sprite.storage[static_cast<size_t>(4 + i)] = static_cast<uint8_t>(1 + i % 250);
  return sprite;
}

}  // namespace

TEST(DrawCircle, RadiusTenDrawsTheListedOutline) {
  start_graphics_test();
  draw_circle(160, 100, 10, 7);
  const PixelSet expected = circle_of_radius_10();
  // Guards the list itself: rows 0 to 2 give 2 + 4 + 4 points, rows 3 to 6 give 16, row 7 gives 12
  // and row 8 gives 14.
  ASSERT_EQ(expected.size(), 52u);
  EXPECT_EQ(pixels_of(7), shifted(expected, 160, 100, false));
}

TEST(DrawCircle, SmallRadii) {
  start_graphics_test();
  draw_circle(50, 50, 0, 7);
  EXPECT_EQ(pixels_of(7), (PixelSet{{50, 50}}));
  draw_circle(100, 100, 1, 8);
  EXPECT_EQ(pixels_of(8), (PixelSet{{99, 100}, {101, 100}, {100, 99}, {100, 101}}));
  draw_circle(200, 100, 0.5f, 9);  // ties to even: radius 0
  EXPECT_EQ(pixels_of(9), (PixelSet{{200, 100}}));
}

TEST(DrawCircle, NearAnEdgeDrawsOnlyTheOnScreenPart) {
  // The last two circles miss the screen altogether: from (160, 208) the topmost row is 200, and
  // from (-11, -11) the rightmost column is -1. The graphics point must still move to the centre.
  const std::pair<int, int> centres[] = {{3, 2}, {316, 197}, {-9, 100}, {160, 208}, {-11, -11}};
  for (auto [cx, cy] : centres) {
    start_graphics_test();
    draw_circle(static_cast<float>(cx), static_cast<float>(cy), 10, 7);
    EXPECT_EQ(pixels_of(7), shifted(circle_of_radius_10(), cx, cy, true)) << cx << "," << cy;
    EXPECT_EQ(screen.graphics_point, (Point16{static_cast<int16_t>(cx), static_cast<int16_t>(cy)}));
  }
}

TEST(DrawCircle, NegativeRadiusIsAnIllegalFunctionCall) {
  // -0.6 rounds to -1 and so fails too, and 32768 is one more than a signed 16-bit number holds.
  for (float radius : {-1.0f, -0.6f, 32768.0f}) {
    start_graphics_test();
    EXPECT_EQ(fatal_message_of([&] { draw_circle(100, 100, radius, 7); }), "Illegal function call");
    EXPECT_EQ(pixels_drawn_below_the_report(), 0);
    // A refused circle leaves the graphics point at its starting place in the middle of the
    // screen.
    EXPECT_EQ(screen.graphics_point, (Point16{160, 100}));
  }
}

TEST(FillBox, FillsInclusiveRectanglesClippedAtTheEdge) {
  struct Case {
    float x1, y1, x2, y2;
    int painted;
  };
  // Both corners belong to the box, so 10 to 310 is 301 columns and 10 to 190 is 181 rows. Of the
  // box from (-5, -5) to (2, 3), columns 0 to 2 and rows 0 to 3 remain, 12 pixels.
  const Case cases[] = {{10, 10, 310, 190, 301 * 181},
                        {310, 190, 10, 10, 301 * 181},
                        {0, 0, 0, 0, 1},
                        {-5, -5, 2, 3, 3 * 4},
                        {318, 198, 330, 210, 4},
                        {-10, -10, -1, -1, 0},
                        {320, 0, 400, 199, 0},
                        {-30000, -30000, 30000, 30000, 64000},
                        {5, 7, 5, 3, 5}};
  for (const Case& c : cases) {
    start_graphics_test();
    fill_box(c.x1, c.y1, c.x2, c.y2, 9);
    EXPECT_EQ(count_pixels(9), c.painted) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    // The point is the second corner as given, neither sorted nor clipped; for the box ending at
    // (330, 210) it lies off the screen.
    EXPECT_EQ(screen.graphics_point,
              (Point16{static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2)}));
    EXPECT_EQ(screen.drawing_colour, 9);
  }
}

TEST(FillBox, SwappedCornersGiveTheSamePixels) {
  start_graphics_test();
  fill_box(30, 40, 12, 5, 9);
  const PixelSet swapped = pixels_of(9);
  start_graphics_test();
  fill_box(12, 5, 30, 40, 9);
  EXPECT_EQ(pixels_of(9), swapped);
  EXPECT_EQ(swapped.size(), 19u * 36u);
}

TEST(DrawBox, ChangesOnlyTheBorderPixels) {
  start_graphics_test();
  // A ground of another colour shows any pixel changed inside the border, which a blank screen
  // would hide if the box wrote 0 there.
  fill_box(0, 0, 319, 199, 5);
  draw_box(10, 10, 310, 190, 7);
  // The four corners belong to both a row and a column, so they are taken off once: 602 + 362 - 4
  // = 960.
  EXPECT_EQ(count_pixels(7), 2 * 301 + 2 * 181 - 4);
  for (int x = 10; x <= 310; ++x) EXPECT_TRUE(pixel_at(x, 10) == 7 && pixel_at(x, 190) == 7) << x;
  for (int y = 10; y <= 190; ++y) EXPECT_TRUE(pixel_at(10, y) == 7 && pixel_at(310, y) == 7) << y;
  EXPECT_EQ(count_pixels(5), 64000 - 960);
  EXPECT_EQ(screen.graphics_point, (Point16{310, 190}));
}

TEST(DrawBox, SwappedCornersAndClipping) {
  struct Case {
    float x1, y1, x2, y2;
    int painted;
  };
  // With the left edge off the screen, the top and bottom rows keep columns 0 to 10, 11 pixels
  // each, and the right edge adds rows 6 to 8. In the last case the top edge keeps 20 columns and
  // the left edge 9 further rows.
  const Case cases[] = {{40, 40, 280, 160, 2 * 241 + 2 * 121 - 4},
                        {280, 160, 40, 40, 2 * 241 + 2 * 121 - 4},
                        {280, 40, 40, 160, 2 * 241 + 2 * 121 - 4},
                        {5, 5, 5, 5, 1},
                        {-10, 5, 10, 9, 11 + 11 + 3},   // left edge off the screen
                        {300, 190, 330, 210, 20 + 9}};  // only the top and left edges show
  for (const Case& c : cases) {
    start_graphics_test();
    draw_box(c.x1, c.y1, c.x2, c.y2, 7);
    EXPECT_EQ(count_pixels(7), c.painted) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    EXPECT_EQ(screen.graphics_point,
              (Point16{static_cast<int16_t>(c.x2), static_cast<int16_t>(c.y2)}));
  }
}

TEST(DrawLine, DrawsBothEndsOfStraightAndDiagonalSegments) {
  struct Case {
    float x1, y1, x2, y2;
    int painted;
  };
  // The count is the longer extent plus one, less what is clipped: (-5, -5) to (5, 5) keeps the 6
  // pixels from 0 to 5. A count of 0 is only a mark that sends the last case to its own checks.
  const Case cases[] = {{0, 0, 10, 10, 11}, {10, 0, 0, 10, 11}, {5, 5, 5, 5, 1},
                        {3, 9, 3, 0, 10},   {-5, -5, 5, 5, 6},  {315, 3, 325, 3, 5},
                        {0, 0, 319, 199, 0}};  // any slope: just both ends and a path
  for (const Case& c : cases) {
    start_graphics_test();
    draw_line(c.x1, c.y1, c.x2, c.y2, 7);
    if (c.painted > 0) {
      EXPECT_EQ(count_pixels(7), c.painted) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    } else {
      EXPECT_EQ(pixel_at(0, 0), 7);
      EXPECT_EQ(pixel_at(319, 199), 7);
      // The line is wider than it is high, so it has one pixel in each of the 320 columns.
      EXPECT_EQ(count_pixels(7), 320);
    }
  }
}

TEST(PutSprite, MustLieWhollyOnTheScreen) {
  struct Case {
    float x, y;
    bool fits;
  };
  // A 6 by 6 sprite fits up to (314, 194), where it ends at (319, 199). The corner is rounded
  // before the check: 314.5 becomes 314 and -0.5 becomes 0, so both fit.
  const Case cases[] = {{314, 194, true},    {0, 0, true},        {315, 194, false},
                        {314, 195, false},   {-1, 0, false},      {0, -1, false},
                        {314.5f, 194, true}, {313.5f, 194, true}, {-0.5f, 0, true}};
  const SpriteBuffer sprite = numbered_sprite(6, 6);
  for (const Case& c : cases) {
    start_graphics_test();
    const auto message = fatal_message_of([&] { put_sprite(c.x, c.y, sprite); });
    if (c.fits) {
      EXPECT_EQ(message, std::nullopt) << c.x << "," << c.y;
      EXPECT_EQ(count_pixels(0), 64000 - 36);
    } else {
      EXPECT_EQ(message, "Illegal function call") << c.x << "," << c.y;
      EXPECT_EQ(pixels_drawn_below_the_report(), 0);
    }
  }
  start_graphics_test();
  put_sprite(314, 194, sprite);
  EXPECT_EQ(pixel_at(314, 194), 1);
  EXPECT_EQ(pixel_at(319, 199), 36);
}

TEST(PutSprite, RoundsTheCornerTiesToEven) {
  const SpriteBuffer sprite = numbered_sprite(2, 1);
  start_graphics_test();
  put_sprite(12.5f, 20, sprite);
  EXPECT_EQ(pixels_of(1), (PixelSet{{12, 20}}));
  EXPECT_EQ(screen.graphics_point, (Point16{12, 20}));
  start_graphics_test();
  put_sprite(13.5f, 20, sprite);
  EXPECT_EQ(pixels_of(1), (PixelSet{{14, 20}}));
}

TEST(PutSprite, OverwritesEveryPixelColourZeroIncluded) {
  start_graphics_test();
  fill_box(0, 0, 319, 199, 200);
  SpriteBuffer sprite = numbered_sprite(3, 2);
  // Skips the 4 header bytes and 4 pixels, which in a sprite 3 wide is the middle of the second
  // row, drawn at (101, 51).
  sprite.storage[4 + 4] = 0;
  put_sprite(100, 50, sprite);
  EXPECT_EQ(pixel_at(100, 50), 1);
  EXPECT_EQ(pixel_at(102, 50), 3);
  EXPECT_EQ(pixel_at(100, 51), 4);
  EXPECT_EQ(pixel_at(101, 51), 0);
  EXPECT_EQ(pixel_at(102, 51), 6);
  EXPECT_EQ(count_pixels(200), 64000 - 6);
}

TEST(CaptureSprite, StoresHeaderAndRowsAndPutsBackTheSame) {
  start_graphics_test();
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 20; ++x)
      plot_pixel(static_cast<float>(x), static_cast<float>(y), static_cast<float>(x + 20 * y));
  }
  // Exactly enough: 4 header bytes and 16 * 15 pixels.
  SpriteBuffer sprite(244);
  // The corners are given from bottom right to top left, yet the rows must be stored from the top
  // left.
  capture_sprite(17, 15, 2, 1, sprite);
  EXPECT_EQ(sprite.storage[0] | sprite.storage[1] << 8, 128);
  EXPECT_EQ(sprite.storage[2] | sprite.storage[3] << 8, 15);
  EXPECT_EQ(sprite.width(), 16);
  EXPECT_EQ(sprite.height(), 15);
  EXPECT_EQ(sprite.storage[4], 2 + 20 * 1);        // top-left first
  EXPECT_EQ(sprite.storage[4 + 15], 17 + 20 * 1);  // end of the top row
  EXPECT_EQ(sprite.storage[4 + 16], 2 + 20 * 2);   // second row
  EXPECT_EQ(screen.graphics_point, (Point16{2, 1}));
  // That last plot had colour 19 + 380 = 399, kept as 143 in a byte; capturing does not change it.
  EXPECT_EQ(screen.drawing_colour, (19 + 20 * 19) % 256);  // as the last plot left it

  const Screen before = screen;
  // Wiping the area makes the comparison depend on what put_sprite draws, not on what was there
  // already.
  fill_box(0, 0, 40, 40, 0);
  put_sprite(2, 1, sprite);
  for (int y = 1; y <= 15; ++y) {
    for (int x = 2; x <= 17; ++x) ASSERT_EQ(pixel_at(x, y), before.pixels[y * 320 + x]);
  }
}

TEST(CaptureSprite, ChecksTheStorageAndReadsOffScreenAsZero) {
  start_graphics_test();
  // One byte less than the 244 needed; the refusal must come before anything is stored.
  SpriteBuffer small(243);
  EXPECT_EQ(fatal_message_of([&] { capture_sprite(2, 1, 17, 15, small); }),
            "Illegal function call");
  EXPECT_EQ(small.storage, std::vector<uint8_t>(243, 0));

  fill_box(0, 0, 319, 199, 9);
  SpriteBuffer corner(4 + 9);
  capture_sprite(-1, -1, 1, 1, corner);
  // The header gives 3 * 8 = 24 bits and 3 rows. The top row and the left column lie at -1, off
  // the screen, and read as 0; the other four pixels are the 9 of the fill.
  const std::vector<uint8_t> expected = {24, 0, 3, 0, 0, 0, 0, 0, 9, 9, 0, 9, 9};
  EXPECT_EQ(corner.storage, expected);
}

TEST(PutSprite, StorageTooSmallForItsHeaderIsAnIllegalFunctionCall) {
  start_graphics_test();
  SpriteBuffer sprite = numbered_sprite(4, 4);
  // The header still promises 16 pixels, but only 15 are left.
  sprite.storage.resize(4 + 15);
  EXPECT_EQ(fatal_message_of([&] { put_sprite(0, 100, sprite); }), "Illegal function call");
  EXPECT_EQ(pixels_drawn_below_the_report(), 0);
}

// Which drawing state each operation leaves behind.
TEST(DrawingState, EachOperationLeavesPointAndColourAsItShould) {
  struct Case {
    std::string name;
    std::function<void()> operation;
    Point16 point;
    int colour;
  };
  // Being static, it can be used in the lambdas below without a capture. It holds a 2 by 2 sprite.
  static SpriteBuffer sprite(4 + 4);
  // The colour 3 and the row 4 set before each operation show what it left alone. A flood fill
  // starting off the screen moves the point but not the colour, and the pen string goes from (20,
  // 20) by 10 right and 5 down to (30, 25).
  const Case cases[] = {
      {"plot_pixel", [] { plot_pixel(-3, 250, 12); }, {-3, 250}, 12},
      {"draw_line", [] { draw_line(1, 2, 30, 2, 12); }, {30, 2}, 12},
      {"draw_box", [] { draw_box(50, 60, 5, 6, 12); }, {5, 6}, 12},
      {"fill_box", [] { fill_box(50, 60, 5, 6, 12); }, {5, 6}, 12},
      {"draw_circle", [] { draw_circle(70, 80, 5, 12); }, {70, 80}, 12},
      {"flood_fill", [] { flood_fill(70, 80, 12, 14); }, {70, 80}, 12},
      {"flood_fill off the screen", [] { flood_fill(-1, 80, 12, 14); }, {-1, 80}, 3},
      {"capture_sprite", [] { capture_sprite(9, 8, 8, 7, sprite); }, {8, 7}, 3},
      {"put_sprite", [] { put_sprite(11, 12, sprite); }, {11, 12}, 3},
      {"draw_pen_string", [] { draw_pen_string("r10d5"); }, {30, 25}, 3},
      {"clear_screen", [] { clear_screen(); }, {160, 100}, 15},
  };
  for (const Case& c : cases) {
    start_graphics_test();
    // Gives the sprite a valid header for the put_sprite case. It has to come before the plot,
    // since capturing moves the graphics point, which must be (20, 20) when the operation starts.
    capture_sprite(0, 0, 1, 1, sprite);
    plot_pixel(20, 20, 3);
    screen.cursor_row = 4;
    c.operation();
    EXPECT_EQ(screen.graphics_point, c.point) << c.name;
    EXPECT_EQ(screen.drawing_colour, c.colour) << c.name;
    EXPECT_EQ(screen.cursor_row, c.name == "clear_screen" ? 1 : 4) << c.name;
  }
}
