// The graphics mode is the 320x200 picture through its palette; the text mode
// is the 80x25 grid drawn with the 8x8 font, 640x200; the page stretches both
// to 4:3 with square-edged pixels. A tick mostly moves a few sprites, so only
// what changed since the last picture is converted and put to the canvas.
#include "platform/web/presenter.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/font8x8.h"
#include "platform/screen.h"
#include "platform/touched_rows.h"

// The blocks are JavaScript.
// clang-format off
EM_JS(void, draw_on_page, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  flumbPage.draw(HEAPU8.buffer, rgba, width, height, x, y, w, h);
});
// clang-format on

namespace {

using Rgba = std::array<uint8_t, 4>;

// The part of the picture changed since it was last put: columns x0..x1 of rows y0..y1.
struct Box {
  int x0 = 32767, y0 = 32767, x1 = -1, y1 = -1;
  void add(int x, int y, int last_x, int last_y) {
    x0 = std::min(x0, x);
    y0 = std::min(y0, y);
    x1 = std::max(x1, last_x);
    y1 = std::max(y1, last_y);
  }
};

// What the canvas shows: its mode, and the indices or cells it was drawn from.
std::vector<uint8_t> picture;
bool shown_once = false;
uint64_t shown_version = 0;
DisplayMode shown_mode = DisplayMode::text;
ShownIndices shown_pixels{};
std::array<Rgba, 256> colours{};
std::array<char, text_mode_columns * text_rows> shown_chars{};
std::array<uint8_t, text_mode_columns * text_rows> shown_text_colours{};

constexpr int text_width = text_mode_columns * 8, text_height = text_rows * 8;

// The same 6-bit to 8-bit widening as the screenshots.
Rgba rgba_of(const Rgb6& c) {
  return {to_8_bits(c.red), to_8_bits(c.green), to_8_bits(c.blue), 255};
}

void put(size_t at, const Rgba& c) {
  std::memcpy(&picture[at * 4], c.data(), 4);
}

void draw(const Box& box, int width, int height) {
  if (box.x1 < box.x0) return;
  draw_on_page(picture.data(), width, height, box.x0, box.y0, box.x1 - box.x0 + 1,
               box.y1 - box.y0 + 1);
}

void convert_row(int y, int x0, int x1) {
  const size_t row = static_cast<size_t>(y * screen_width);
  for (int x = x0; x <= x1; ++x) {
    const size_t at = row + static_cast<size_t>(x);
    put(at, colours[screen.pixels[at]]);
  }
}

void render_all_graphics() {
  for (size_t i = 0; i < colours.size(); ++i) colours[i] = rgba_of(screen.palette[i]);
  picture.resize(static_cast<size_t>(screen_width * screen_height) * 4);
  for (int y = 0; y < screen_height; ++y) convert_row(y, 0, screen_width - 1);
  shown_pixels = screen.pixels;
  Box all;
  all.add(0, 0, screen_width - 1, screen_height - 1);
  draw(all, screen_width, screen_height);
}

void render_touched_graphics() {
  Box box;
  take_touched_changes(screen, shown_pixels, [&box](ChangedRun run) {
    convert_row(run.y, run.x0, run.x1 - 1);
    box.add(run.x0, run.y, run.x1 - 1, run.y);
  });
  draw(box, screen_width, screen_height);
}

void render_cell(int row, int column) {
  const size_t cell = static_cast<size_t>(row * text_mode_columns + column);
  const Glyph8x8& glyph = glyph_of(screen.text_chars[cell]);
  const Rgba ink = rgba_of(default_palette()[screen.text_colours[cell] & 15u]);
  const Rgba black{0, 0, 0, 255};
  for (int y = 0; y < 8; ++y) {
    const unsigned bits = glyph[static_cast<size_t>(y)];
    for (int x = 0; x < 8; ++x) {
      const size_t at = static_cast<size_t>((row * 8 + y) * text_width + column * 8 + x);
      put(at, (bits & (0x80u >> x)) != 0 ? ink : black);
    }
  }
}

// Text colours 16 to 31 blink on a PC; here they stand still in colours 0 to 15.
void render_text(bool whole) {
  picture.resize(static_cast<size_t>(text_width * text_height) * 4);
  Box box;
  for (int row = 0; row < text_rows; ++row) {
    for (int column = 0; column < text_mode_columns; ++column) {
      const size_t cell = static_cast<size_t>(row * text_mode_columns + column);
      if (!whole && screen.text_chars[cell] == shown_chars[cell] &&
          screen.text_colours[cell] == shown_text_colours[cell])
        continue;
      render_cell(row, column);
      box.add(column * 8, row * 8, column * 8 + 7, row * 8 + 7);
    }
  }
  shown_chars = screen.text_chars;
  shown_text_colours = screen.text_colours;
  draw(box, text_width, text_height);
}

// Nothing is drawn in the hires mode; the display is dark while passing through.
void render_dark() {
  picture.assign(static_cast<size_t>(screen_width * screen_height) * 4, 0);
  for (size_t i = 3; i < picture.size(); i += 4) picture[i] = 255;
  Box all;
  all.add(0, 0, screen_width - 1, screen_height - 1);
  draw(all, screen_width, screen_height);
}

}  // namespace

void present_screen() {
  if (shown_once && screen.version == shown_version) return;
  // A new mode is a new picture, of its own size.
  const bool whole = !shown_once || screen.display_mode != shown_mode;
  shown_once = true;
  shown_version = screen.version;
  shown_mode = screen.display_mode;
  switch (screen.display_mode) {
    case DisplayMode::graphics:
      if (whole || screen.touched_all)
        render_all_graphics();
      else
        render_touched_graphics();
      break;
    case DisplayMode::text:
      render_text(whole);
      break;
    case DisplayMode::hires:
      if (whole) render_dark();
      break;
  }
  screen.forget_touched();
}
