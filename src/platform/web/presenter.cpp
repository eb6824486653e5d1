// The graphics mode is the 320x200 picture through its palette; the text mode
// is the 80x25 grid drawn with the 8x8 font, 640x200; the page stretches both
// to 4:3 with square-edged pixels.
#include "platform/web/presenter.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <vector>

#include "platform/font8x8.h"
#include "platform/screen.h"

// The blocks are JavaScript.
// clang-format off
EM_JS(void, draw_on_page, (const uint8_t* rgba, int width, int height), {
  flumbPage.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
// clang-format on

namespace {

using Rgba = std::array<uint8_t, 4>;

std::vector<uint8_t> picture;
uint64_t shown_version = 0;
bool shown_once = false;

// The same 6-bit to 8-bit widening as the screenshots.

Rgba rgba_of(const Rgb6& c) {
  return {to_8_bits(c.red), to_8_bits(c.green), to_8_bits(c.blue), 255};
}

void put(size_t at, const Rgba& c) {
  picture[at * 4 + 0] = c[0];
  picture[at * 4 + 1] = c[1];
  picture[at * 4 + 2] = c[2];
  picture[at * 4 + 3] = c[3];
}

void render_graphics() {
  std::array<Rgba, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = rgba_of(screen.palette[i]);
  picture.resize(static_cast<size_t>(screen_width * screen_height) * 4);
  for (size_t i = 0; i < screen.pixels.size(); ++i) put(i, colours[screen.pixels[i]]);
  draw_on_page(picture.data(), screen_width, screen_height);
}

// Text colours 16 to 31 blink on a PC; here they stand still in colours 0 to 15.
void render_text() {
  constexpr int width = text_mode_columns * 8, height = text_rows * 8;
  const Rgba black{0, 0, 0, 255};
  picture.assign(static_cast<size_t>(width * height) * 4, 0);
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_mode_columns; ++column) {
      const size_t cell = static_cast<size_t>(row * text_mode_columns + column);
      const Glyph8x8& glyph = glyph_of(screen.text_chars[cell]);
      const Rgba ink = rgba_of(default_palette()[screen.text_colours[cell] & 15u]);
      for (int y = 0; y < 8; ++y) {
        const unsigned bits = glyph[static_cast<size_t>(y)];
        for (int x = 0; x < 8; ++x) {
          const size_t at = static_cast<size_t>((row * 8 + y) * width + column * 8 + x);
          put(at, (bits & (0x80u >> x)) != 0 ? ink : black);
        }
      }
    }
  }
  draw_on_page(picture.data(), width, height);
}

// Nothing is drawn in the hires mode; the display is dark while passing through.
void render_dark() {
  picture.assign(static_cast<size_t>(screen_width * screen_height) * 4, 0);
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 255;
  draw_on_page(picture.data(), screen_width, screen_height);
}

}  // namespace

void present_screen() {
  if (shown_once && screen.version == shown_version) return;
  shown_once = true;
  shown_version = screen.version;
  switch (screen.display_mode) {
    case DisplayMode::graphics:
      render_graphics();
      break;
    case DisplayMode::text:
      render_text();
      break;
    case DisplayMode::hires:
      render_dark();
      break;
  }
}
