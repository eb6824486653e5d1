#include "platform/sdl/picture.h"

#include <algorithm>

#include "platform/font8x8.h"

namespace {

constexpr int cell = 8;

constexpr uint32_t text_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

uint32_t to_8_bits(uint8_t c6) {
  return static_cast<uint32_t>((c6 * 255 + 31) / 63);
}

void resize(Picture32& p, int width, int height) {
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
}

void render_graphics(const Screen& s, Picture32& out) {
  resize(out, screen_width, screen_height);
  uint32_t colours[256];
  for (size_t i = 0; i < 256; ++i) colours[i] = rgb_of(s.palette[i]);
  for (size_t i = 0; i < s.pixels.size(); ++i) out.pixels[i] = colours[s.pixels[i]];
}

void render_text(const Screen& s, Picture32& out) {
  resize(out, text_mode_columns * cell, text_rows * cell);
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_mode_columns; ++column) {
      const size_t at = static_cast<size_t>(row * text_mode_columns + column);
      const Glyph8x8& glyph = glyph_of(s.text_chars[at]);
      const uint32_t ink = text_rgb(s.text_colours[at]);
      for (int y = 0; y < cell; ++y) {
        uint32_t* line =
            &out.pixels[static_cast<size_t>((row * cell + y) * out.width + column * cell)];
        for (int x = 0; x < cell; ++x)
          line[x] = (glyph[static_cast<size_t>(y)] & (0x80 >> x)) ? ink : 0;
      }
    }
  }
}

}  // namespace

uint32_t rgb_of(Rgb6 c) {
  return to_8_bits(c.red) << 16 | to_8_bits(c.green) << 8 | to_8_bits(c.blue);
}

uint32_t text_rgb(uint8_t colour) {
  return text_colours[colour & 15];
}

void render_screen(const Screen& s, Picture32& out) {
  switch (s.display_mode) {
    case DisplayMode::graphics:
      render_graphics(s, out);
      break;
    case DisplayMode::text:
      render_text(s, out);
      break;
    case DisplayMode::hires:
      resize(out, screen_width, screen_height);
      std::fill(out.pixels.begin(), out.pixels.end(), 0u);
      break;
  }
}
