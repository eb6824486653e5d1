// What the window shows of each display mode.
#include "platform/sdl/picture.h"

#include <gtest/gtest.h>

#include "platform/font8x8.h"
#include "platform/screen.h"

// Renders a Screen into a Picture32 with render_screen and checks single pixels, before any
// scaling to a window. The display mode decides both the size, 320x200 for graphics and 640x200
// for text, and which parts of the screen are read. Palette entries widen from 6 bits to 8, so 63
// gives 0xFF and 32 gives 0x82.
TEST(Picture, GraphicsModeThroughThePalette) {
  Screen s;
  s.display_mode = DisplayMode::graphics;
  s.palette[7] = Rgb6{63, 32, 0};
  s.pixels[static_cast<size_t>(5 * screen_width + 3)] = 7;
  Picture32 p;
  render_screen(s, p);
  ASSERT_EQ(p.width, 320);
  ASSERT_EQ(p.height, 200);
  EXPECT_EQ(p.pixels[static_cast<size_t>(5 * 320 + 3)],
            0xFF8200u);  // 6 bits to 8 as the screenshot does
  EXPECT_EQ(p.pixels[0], 0u);
}

TEST(Picture, TextModeDrawsTheFontInTheTextColoursOnBlack) {
  Screen s;
  s.display_mode = DisplayMode::text;
  const size_t at = static_cast<size_t>(2 * text_mode_columns + 10);  // row 3, column 11
  s.text_chars[at] = 'F';
  s.text_colours[at] = 14;
  s.text_chars[at + 1] = 'x';
  s.text_colours[at + 1] = 14 + 16;  // blinking: shown steady
  Picture32 p;
  render_screen(s, p);
  ASSERT_EQ(p.width, 640);
  ASSERT_EQ(p.height, 200);
  for (int cell = 0; cell < 2; ++cell) {
    const Glyph8x8& g = glyph_of(cell == 0 ? 'F' : 'x');
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool ink = (g[static_cast<size_t>(y)] & (0x80 >> x)) != 0;
        // Cells are 8 by 8, so text row 2 starts at pixel row 16 and column 10 at pixel 80.
        const uint32_t v = p.pixels[static_cast<size_t>((16 + y) * 640 + (10 + cell) * 8 + x)];
        EXPECT_EQ(v, ink ? 0xFFFF55u : 0u) << cell << " " << x << "," << y;
      }
  }
  EXPECT_EQ(text_rgb(1), 0x0000AAu);
  EXPECT_EQ(text_rgb(6), 0xAA5500u);
  EXPECT_EQ(text_rgb(7), 0xAAAAAAu);
}

TEST(Picture, HiresModeIsBlack) {
  Screen s;
  s.display_mode = DisplayMode::hires;
  // A colour other than 0, so that black cannot come from an empty screen.
  s.pixels.fill(15);
  Picture32 p;
  render_screen(s, p);
  for (uint32_t v : p.pixels) ASSERT_EQ(v, 0u);
}
