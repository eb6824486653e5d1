/*
 * Checks the global screen that the platform calls share: its modes, palette, pixels, cursor and
 * version counter. A typical test sets a mode, spoils some of the state, makes the call and reads
 * the fields back. The difference to keep in mind is between a real change into the graphics mode,
 * which resets everything checked here, and a repeat of it or a clear, which keep some or all of
 * it.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace {

// While the graphics mode is on, set_graphics_mode changes nothing, so a clean screen in a loop
// needs the platform started again first.
void start_graphics() {
  start_test_platform();
  set_graphics_mode();
}

}  // namespace

TEST(DefaultPalette, HoldsTheStandardEntries) {
  struct Case {
    int index;
    Rgb6 colour;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},     {2, {0, 42, 0}},    {6, {42, 21, 0}},
      {14, {63, 63, 21}},  {15, {63, 63, 63}},  {16, {0, 0, 0}},    {18, {8, 8, 8}},
      {19, {11, 11, 11}},  {20, {14, 14, 14}},  {21, {17, 17, 17}}, {22, {20, 20, 20}},
      {23, {24, 24, 24}},  {24, {28, 28, 28}},  {25, {32, 32, 32}}, {26, {36, 36, 36}},
      {27, {40, 40, 40}},  {31, {63, 63, 63}},  {32, {0, 0, 63}},   {36, {63, 0, 63}},
      {40, {63, 0, 0}},    {42, {63, 31, 0}},   {44, {63, 63, 0}},  {48, {0, 63, 0}},
      {52, {0, 63, 63}},   {55, {0, 16, 63}},   {76, {31, 63, 63}}, {83, {58, 45, 63}},
      {93, {58, 63, 45}},  {103, {45, 49, 63}}, {104, {0, 0, 28}},  {176, {0, 0, 16}},
      {247, {11, 12, 16}}, {248, {0, 0, 0}},    {255, {0, 0, 0}}};
  const auto& palette = default_palette();
  for (const Case& c : cases) {
    const Rgb6 got = palette[static_cast<size_t>(c.index)];
    // The casts keep byte-sized channels from being printed as characters.
    EXPECT_EQ(got, c.colour) << "entry " << c.index << ": " << int(got.red) << "," << int(got.green)
                             << "," << int(got.blue);
  }
}

TEST(SetGraphicsMode, StartsBlankWithTheDefaultState) {
  start_test_platform();
  screen.text_colour = 3;
  screen.cursor_row = 9;
  set_graphics_mode();
  EXPECT_EQ(screen.display_mode, DisplayMode::graphics);
  EXPECT_EQ(count_pixels(0), screen_width * screen_height);
  EXPECT_EQ(screen.palette, default_palette());
  EXPECT_EQ(screen.graphics_point, (Point16{160, 100}));
  EXPECT_EQ(screen.drawing_colour, 15);
  EXPECT_EQ(screen.text_colour, 15);
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 1);
  // 320 pixels across, in cells 8 wide.
  EXPECT_EQ(text_columns(), 40);
}

TEST(SetGraphicsMode, AgainWhileActiveChangesNothing) {
  start_graphics();
  plot_pixel(7, 8, 42);
  set_palette_entry(0, 21 + 256 * 42);
  screen.text_colour = 40;
  screen.cursor_row = 5;
  screen.cursor_column = 12;
  // A copy of the whole screen, taken after the state is spoiled, so the comparison is with these
  // values and not the defaults.
  const Screen before = screen;
  set_graphics_mode();
  EXPECT_EQ(screen.pixels, before.pixels);
  EXPECT_EQ(screen.palette, before.palette);
  EXPECT_EQ(screen.graphics_point, (Point16{7, 8}));
  EXPECT_EQ(screen.drawing_colour, 42);
  EXPECT_EQ(screen.text_colour, 40);
  EXPECT_EQ(screen.cursor_row, 5);
  EXPECT_EQ(screen.cursor_column, 12);
}

TEST(ClearScreen, BlanksAndTakesTheTextColourForDrawing) {
  start_graphics();
  set_palette_entry(3, 63);
  plot_pixel(1, 1, 9);
  screen.text_colour = 40;
  screen.cursor_row = 7;
  screen.cursor_column = 3;
  clear_screen();
  EXPECT_EQ(count_pixels(0), screen_width * screen_height);
  // A clear keeps the palette, unlike a change of mode into graphics.
  EXPECT_EQ(screen.palette[3], (Rgb6{63, 0, 0}));
  EXPECT_EQ(screen.graphics_point, (Point16{160, 100}));
  // The drawing colour follows the text colour, 40, and not the 15 a mode change sets.
  EXPECT_EQ(screen.drawing_colour, 40);
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 1);
}

TEST(SetPaletteEntry, UnpacksRedGreenBlue) {
  start_graphics();
  // Red is the low byte, green counts by 256 and blue by 65536, each from 0 to 63.
  set_palette_entry(2, 21 + 256 * 42);
  set_palette_entry(255, 63 + 256 * 63 + 65536L * 63);
  set_palette_entry(0, 65536L * 5);
  EXPECT_EQ(screen.palette[2], (Rgb6{21, 42, 0}));
  EXPECT_EQ(screen.palette[255], (Rgb6{63, 63, 63}));
  EXPECT_EQ(screen.palette[0], (Rgb6{0, 0, 5}));
}

TEST(SetPaletteEntry, OutOfRangeIsAnIllegalFunctionCall) {
  struct Case {
    int index;
    long packed;
  };
  // 64 is one too many in each channel in turn; 1 << 24 has all three channels at zero but a bit
  // above blue.
  const Case cases[] = {{4, 64},       {4, 256L * 64},   {4, 65536L * 64}, {4, 1L << 24},
                        {4, 1L << 30}, {4, -1},          {-1, 0},          {256, 0},
                        {4, 0xFF},     {4, 65536L * 255}};
  for (const Case& c : cases) {
    start_graphics();
    EXPECT_EQ(fatal_message_of([&] { set_palette_entry(c.index, c.packed); }),
              "Illegal function call")
        << c.index << " " << c.packed;
    // A refused call leaves the palette as it was, with no channel half written.
    EXPECT_EQ(screen.palette, default_palette());
  }
}

TEST(PlotPixel, OffTheScreenStillMovesThePoint) {
  struct Case {
    float x, y;
    bool drawn;
  };
  const Case cases[] = {{5, 200, false}, {-1, 5, false},   {320, 0, false},
                        {0, -1, false},  {319, 199, true}, {0, 0, true}};
  start_graphics();
  for (const Case& c : cases) {
    plot_pixel(c.x, c.y, 9);
    EXPECT_EQ(count_pixels(9), c.drawn ? 1 : 0) << c.x << "," << c.y;
    EXPECT_EQ(screen.graphics_point,
              (Point16{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)}));
    EXPECT_EQ(screen.drawing_colour, 9);
    // Colour 0 wipes the pixel again, so the next count of 9 sees only its own case.
    plot_pixel(c.x, c.y, 0);
  }
}

TEST(PlotPixel, RoundsCoordinatesAndColour) {
  start_graphics();
  plot_pixel(12.5f, 13.5f, 42.5f);
  EXPECT_EQ(pixel_at(12, 14), 42);
  EXPECT_EQ(screen.graphics_point, (Point16{12, 14}));
}

TEST(ModeChanges, LeaveThePictureForTheLastScreenshot) {
  start_graphics();
  plot_pixel(10, 10, 42);
  set_palette_entry(1, 63);
  set_hires_mode();
  EXPECT_EQ(screen.display_mode, DisplayMode::hires);
  EXPECT_EQ(text_columns(), 80);
  set_text_mode();
  EXPECT_EQ(screen.display_mode, DisplayMode::text);
  EXPECT_EQ(text_columns(), 80);
  // The pixels and palette outlive both changes of mode, while the text cells start blank.
  EXPECT_EQ(pixel_at(10, 10), 42);
  EXPECT_EQ(screen.palette[1], (Rgb6{63, 0, 0}));
  for (size_t i = 0; i < screen.text_chars.size(); ++i) {
    ASSERT_EQ(screen.text_chars[i], ' ') << i;
    ASSERT_EQ(screen.text_colours[i], 7) << i;
  }
  EXPECT_EQ(screen.cursor_row, 1);
  EXPECT_EQ(screen.cursor_column, 1);
  // A real mode change back reloads everything.
  set_graphics_mode();
  EXPECT_EQ(count_pixels(0), screen_width * screen_height);
  EXPECT_EQ(screen.palette, default_palette());
}

TEST(ScreenVersion, MovesOnlyWhenSomethingVisibleChanges) {
  start_graphics();
  uint64_t version = screen.version;
  // Neither an undrawn pixel nor a repeated mode change touches what is seen, so the version must
  // stay.
  plot_pixel(-1, -1, 3);
  set_graphics_mode();
  EXPECT_EQ(screen.version, version);
  plot_pixel(1, 1, 3);
  EXPECT_GT(screen.version, version);
  version = screen.version;
  // Entry 1 starts as {0, 0, 42}, so packing 0 turns it black, a visible change though no pixel is
  // written.
  set_palette_entry(1, 0);
  EXPECT_GT(screen.version, version);
  version = screen.version;
  clear_screen();
  EXPECT_GT(screen.version, version);
}
