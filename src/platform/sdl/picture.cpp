#include "platform/sdl/picture.h"

#include <algorithm>
#include <cstring>

#include "platform/font8x8.h"

namespace {

constexpr int cell = 8;

constexpr uint32_t text_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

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
  return uint32_t{to_8_bits(c.red)} << 16 | uint32_t{to_8_bits(c.green)} << 8 |
         uint32_t{to_8_bits(c.blue)};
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

namespace {

// Changes this close share output pixels, or nearly: one band is cheaper than two.
constexpr int near_columns = 8;

// Rows a blend apart share output rows, so a change joins a band that ends on
// the row before or the one before that and reaches near its columns.
void add_band(std::vector<Band>& bands, int y, int x0, int x1) {
  for (Band& b : bands) {
    if (y - b.y1 > 1 || x0 > b.x1 + near_columns || x1 < b.x0 - near_columns) continue;
    b.x0 = std::min(b.x0, x0);
    b.x1 = std::max(b.x1, x1);
    b.y1 = y + 1;
    return;
  }
  bands.push_back(Band{x0, y, x1, y + 1});
}

}  // namespace

bool ScreenPicture::update(Screen& s, std::vector<Band>& changed) {
  const bool whole = mode_ != s.display_mode;
  mode_ = s.display_mode;
  if (whole) {
    render_screen(s, picture_);
    if (s.display_mode == DisplayMode::graphics) {
      for (size_t i = 0; i < 256; ++i) colours_[i] = rgb_of(s.palette[i]);
      std::copy(s.pixels.begin(), s.pixels.end(), indices_.begin());
    }
    s.forget_touched();
    return true;
  }
  if (s.display_mode != DisplayMode::graphics) {
    // The text screen is drawn afresh and compared: it changes seldom.
    Picture32 fresh;
    render_screen(s, fresh);
    for (int y = 0; y < fresh.height; ++y) {
      const uint32_t* now = &fresh.pixels[static_cast<size_t>(y * fresh.width)];
      uint32_t* was = &picture_.pixels[static_cast<size_t>(y * fresh.width)];
      int x0 = 0, x1 = fresh.width;
      while (x0 < x1 && now[x0] == was[x0]) ++x0;
      if (x0 == x1) continue;
      while (now[x1 - 1] == was[x1 - 1]) --x1;
      std::copy(now + x0, now + x1, was + x0);
      add_band(changed, y, x0, x1);
    }
    s.forget_touched();
    return false;
  }
  if (s.touched_all) {
    for (size_t i = 0; i < 256; ++i) colours_[i] = rgb_of(s.palette[i]);
    update_all_rows(s, changed);
  } else {
    update_touched(s, changed);
  }
  s.forget_touched();
  return false;
}

void ScreenPicture::update_all_rows(const Screen& s, std::vector<Band>& changed) {
  for (int y = 0; y < screen_height; ++y) {
    const uint8_t* in = &s.pixels[static_cast<size_t>(y * screen_width)];
    uint32_t* out = &picture_.pixels[static_cast<size_t>(y * screen_width)];
    int first = -1, last = -1;
    for (int x = 0; x < screen_width; ++x) {
      const uint32_t c = colours_[in[x]];
      if (c == out[x]) continue;
      out[x] = c;
      if (first < 0) first = x;
      last = x;
    }
    if (first >= 0) add_band(changed, y, first, last + 1);
  }
  std::copy(s.pixels.begin(), s.pixels.end(), indices_.begin());
}

// Most of what is drawn is drawn again as it was (a sprite in its place, the
// same text): the indices tell, a byte a pixel, before anything is converted.
void ScreenPicture::update_touched(const Screen& s, std::vector<Band>& changed) {
  for (int y = 0; y < screen_height; ++y) {
    const Span span = s.touched[static_cast<size_t>(y)];
    if (span.x0 > span.x1) continue;
    const size_t row = static_cast<size_t>(y * screen_width);
    const uint8_t* in = &s.pixels[row];
    uint8_t* was = &indices_[row];
    int first = span.x0, last = span.x1;
    if (std::memcmp(in + first, was + first, static_cast<size_t>(last - first + 1)) == 0) continue;
    while (in[first] == was[first]) ++first;
    while (in[last] == was[last]) --last;
    // Two sprites on one row are two runs of changes, not one from the first to the last.
    uint32_t* out = &picture_.pixels[row];
    for (int x = first; x <= last;) {
      const int start = x;
      int end = x;
      for (int same = 0; x <= last && same < near_columns; ++x) {
        if (in[x] == was[x]) {
          ++same;
          continue;
        }
        out[x] = colours_[in[x]];
        was[x] = in[x];
        end = x;
        same = 0;
      }
      add_band(changed, y, start, end + 1);
      while (x <= last && in[x] == was[x]) ++x;
    }
  }
}
