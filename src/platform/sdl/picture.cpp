/*
 * Turns the Screen into 32-bit colours, in two ways. One renders a whole screen into a buffer and
 * remembers nothing. The other keeps a copy of what was last shown, compares the Screen with it,
 * reports the changed rectangles, and then hands out single rows from that copy, so rows must be
 * read after an update.
 */
#include "platform/sdl/picture.h"

#include <algorithm>

#include "platform/font8x8.h"

namespace {

constexpr int cell = 8;

constexpr uint32_t text_colours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

constexpr int text_width = text_mode_columns * cell, text_height = text_rows * cell;

// Pixels [x0, x1) of row y of the text screen.
void draw_text_row(const char* chars, const uint8_t* colours, int y, int x0, int x1,
                   uint32_t* out) {
  const int line = y % cell;
  const size_t first_cell = static_cast<size_t>(y / cell * text_mode_columns);
  for (int x = x0; x < x1; ++x) {
    const size_t at = first_cell + static_cast<size_t>(x / cell);
    const uint8_t bits = glyph_of(chars[at])[static_cast<size_t>(line)];
    out[x] = (bits & (0x80 >> (x % cell))) != 0 ? text_rgb(colours[at]) : 0;
  }
}

// Old pixels may stay in the buffer, so each mode below writes the full picture.
void resize(Picture32& p, int width, int height) {
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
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
    case DisplayMode::graphics: {
      resize(out, screen_width, screen_height);
      // The palette is converted once, 256 colours, and not again for every pixel.
      uint32_t colours[256];
      for (size_t i = 0; i < 256; ++i) colours[i] = rgb_of(s.palette[i]);
      for (size_t i = 0; i < s.pixels.size(); ++i) out.pixels[i] = colours[s.pixels[i]];
      break;
    }
    case DisplayMode::text:
      resize(out, text_width, text_height);
      for (int y = 0; y < text_height; ++y)
        draw_text_row(s.text_chars.data(), s.text_colours.data(), y, 0, text_width,
                      &out.pixels[static_cast<size_t>(y * text_width)]);
      break;
    case DisplayMode::hires:
      resize(out, screen_width, screen_height);
      std::fill(out.pixels.begin(), out.pixels.end(), 0u);
      break;
  }
}

namespace {

// Rows a blend apart share output rows, so a change joins a band that ends on
// the row before or the one before that and reaches near its columns.
void add_band(std::vector<Band>& bands, int y, int x0, int x1) {
  // Rows must come in rising order, since b.y1 is set to y + 1 and an earlier row would shorten
  // the band. A band with y1 13 ends on row 12: rows 13 and 14 can join it, row 15 starts another.
  // The first band that fits takes the row; bands are not merged with each other, so they may
  // overlap.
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
  // mode_ is empty before the first update, so that one counts as whole too. `changed` is then
  // left as it was, and the caller has to draw everything.
  const bool whole = mode_ != s.display_mode;
  mode_ = s.display_mode;
  // Takes a fresh copy of what the mode shows, or the next update would compare with leftovers
  // from before the mode changed.
  if (whole) {
    for (size_t i = 0; i < 256; ++i) colours_[i] = rgb_of(s.palette[i]);
    if (s.display_mode == DisplayMode::graphics)
      std::copy(s.pixels.begin(), s.pixels.end(), indices_.begin());
    chars_ = s.text_chars;
    text_colours_ = s.text_colours;
  } else if (s.display_mode == DisplayMode::text) {
    update_text(s, changed);
  } else if (s.display_mode == DisplayMode::graphics && s.touched_all) {
    update_all_rows(s, changed);
  } else if (s.display_mode == DisplayMode::graphics) {
    update_touched(s, changed);
  }
  // Only after the comparisons, which read these marks.
  s.forget_touched();
  return whole;
}

int ScreenPicture::width() const {
  return mode_ == DisplayMode::text ? text_width : screen_width;
}

int ScreenPicture::height() const {
  return mode_ == DisplayMode::text ? text_height : screen_height;
}

// The result is the shared row buffer, good until the next call. Only columns [x0, x1) are
// written, each at its own index; the others hold leftovers.
const uint32_t* ScreenPicture::row(int y, int x0, int x1) {
  uint32_t* out = row_.data();
  if (mode_ == DisplayMode::text) {
    draw_text_row(chars_.data(), text_colours_.data(), y, x0, x1, out);
  } else if (mode_ == DisplayMode::graphics) {
    const uint8_t* in = &indices_[static_cast<size_t>(y * screen_width)];
    for (int x = x0; x < x1; ++x) out[x] = colours_[in[x]];
  } else {
    std::fill(out + x0, out + x1, 0u);
  }
  return out;
}

// The text screen changes seldom, a cell at a time.
void ScreenPicture::update_text(const Screen& s, std::vector<Band>& changed) {
  for (int row = 0; row < text_rows; ++row) {
    const size_t first = static_cast<size_t>(row * text_mode_columns);
    // x1 stays -1 while no cell differs. If cells 3 and 7 of text row 2 change, the span is pixel
    // columns 24 to 64 on rows 16 to 23, and the cells between are redrawn with them.
    int x0 = text_mode_columns, x1 = -1;
    for (int column = 0; column < text_mode_columns; ++column) {
      const size_t at = first + static_cast<size_t>(column);
      if (s.text_chars[at] == chars_[at] && s.text_colours[at] == text_colours_[at]) continue;
      chars_[at] = s.text_chars[at];
      text_colours_[at] = s.text_colours[at];
      x0 = std::min(x0, column);
      x1 = column;
    }
    if (x1 < 0) continue;
    for (int y = row * cell; y < (row + 1) * cell; ++y)
      add_band(changed, y, x0 * cell, (x1 + 1) * cell);
  }
}

void ScreenPicture::update_all_rows(const Screen& s, std::vector<Band>& changed) {
  // The old colours are needed beside the new ones: a pixel has changed when its new index in the
  // new palette looks different from its old index in the old one. A palette change alone is thus
  // found, and two indices of equal colour are not.
  const std::array<uint32_t, 256> was = colours_;
  for (size_t i = 0; i < 256; ++i) colours_[i] = rgb_of(s.palette[i]);
  for (int y = 0; y < screen_height; ++y) {
    const size_t row = static_cast<size_t>(y * screen_width);
    const uint8_t* in = &s.pixels[row];
    uint8_t* shown = &indices_[row];
    int first = -1, last = -1;
    for (int x = 0; x < screen_width; ++x) {
      if (colours_[in[x]] == was[shown[x]]) continue;
      if (first < 0) first = x;
      last = x;
    }
    // Copied even when no colour differs, since the indices may, and a later palette could tell
    // them apart.
    std::copy(in, in + screen_width, shown);
    if (first >= 0) add_band(changed, y, first, last + 1);
  }
}

// colours_ is not refreshed on this path, so a palette change shows only when touched_all is set
// with it. The runs must come in row order for add_band.
void ScreenPicture::update_touched(const Screen& s, std::vector<Band>& changed) {
  take_touched_changes(s, indices_,
                       [&changed](ChangedRun run) { add_band(changed, run.y, run.x0, run.x1); });
}
