// Printing at the text cursor: the fit test, wrapping, line ends and the scroll
// of rows 1 to 24, on the 40x25 graphics grid or the 80x25 text screen.
#include "platform/text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/backend.h"
#include "platform/font8x8.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

constexpr int cell_size = 8;
constexpr int scroll_last_row = 24;            // row 25 lies outside the scrolling window
constexpr int text_mode_last_colour = 31;      // 16..31 are 0..15 blinking
constexpr uint8_t text_mode_blank_colour = 7;  // as set_text_mode blanks the screen

// A number given to a text operation, as an integer that must fit in 0..255.
int to_text_argument(float value) {
  const int n = to_int16(value);
  if (n < 0 || n > 255) fatal_error("Illegal function call");
  return n;
}

// Each glyph row as eight bytes of 0xFF or 0, leftmost pixel first in memory.
constexpr std::array<uint64_t, 256> make_row_masks() {
  std::array<uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (unsigned column = 0; column < 8; ++column)
      if ((bits >> (7 - column)) & 1u) masks[bits] |= uint64_t{0xFF} << (8 * column);
  return masks;
}
constexpr std::array<uint64_t, 256> row_masks = make_row_masks();

// The whole cell is overwritten, so text always stands on colour 0.
void draw_glyph_cell(char c) {
  static_assert(std::endian::native == std::endian::little);
  const Glyph8x8& glyph = glyph_of(c);
  const int x = (screen.cursor_column - 1) * cell_size;
  const int y = (screen.cursor_row - 1) * cell_size;
  const uint64_t ink = screen.text_colour * uint64_t{0x0101010101010101};
  for (int row = 0; row < cell_size; ++row) {
    const uint64_t line = row_masks[glyph[static_cast<size_t>(row)]] & ink;
    std::memcpy(&pixel_at(x, y + row), &line, sizeof line);
  }
  screen.touch_box(x, y, x + cell_size - 1, y + cell_size - 1);
}

size_t text_cell_index(int row, int column) {
  return static_cast<size_t>(row - 1) * text_mode_columns + static_cast<size_t>(column - 1);
}

void put_text_mode_char(char c) {
  const size_t at = text_cell_index(screen.cursor_row, screen.cursor_column);
  screen.text_chars[at] = c;
  screen.text_colours[at] = screen.text_colour;
}

// The hires mode shows no text; the cursor still moves.
void draw_char(char c) {
  switch (screen.display_mode) {
    case DisplayMode::graphics:
      draw_glyph_cell(c);
      break;
    case DisplayMode::text:
      put_text_mode_char(c);
      break;
    case DisplayMode::hires:
      return;
  }
  ++screen.version;
}

// Rows 2..24 move up to 1..23 and row 24 is cleared; row 25 stays.
void scroll_window() {
  switch (screen.display_mode) {
    case DisplayMode::graphics: {
      constexpr std::ptrdiff_t row_pixels = cell_size * screen_width;
      constexpr std::ptrdiff_t window_end = scroll_last_row * row_pixels;
      const auto pixels = screen.pixels.begin();
      std::copy(pixels + row_pixels, pixels + window_end, pixels);
      std::fill(pixels + window_end - row_pixels, pixels + window_end, uint8_t{0});
      screen.touch_box(0, 0, screen_width - 1, scroll_last_row * cell_size - 1);
      break;
    }
    case DisplayMode::text: {
      const size_t row = text_mode_columns;
      const size_t window = text_cell_index(scroll_last_row + 1, 1);
      std::copy(screen.text_chars.begin() + row, screen.text_chars.begin() + window,
                screen.text_chars.begin());
      std::copy(screen.text_colours.begin() + row, screen.text_colours.begin() + window,
                screen.text_colours.begin());
      std::fill(screen.text_chars.begin() + window - row, screen.text_chars.begin() + window, ' ');
      std::fill(screen.text_colours.begin() + window - row, screen.text_colours.begin() + window,
                text_mode_blank_colour);
      break;
    }
    case DisplayMode::hires:
      return;
  }
  ++screen.version;
}

void end_line() {
  screen.cursor_column = 1;
  if (screen.cursor_row < scroll_last_row) {
    ++screen.cursor_row;
    return;
  }
  screen.cursor_row = scroll_last_row;
  scroll_window();
}

void print_item(std::string_view item, Ending ending) {
  const int columns = text_columns();
  const int columns_left = columns - screen.cursor_column + 1;
  if (std::ssize(item) > columns_left && screen.cursor_column != 1) end_line();
  for (const char c : item) {
    if (screen.cursor_column > columns) end_line();
    draw_char(c);
    ++screen.cursor_column;
  }
  if (ending == Ending::line_end) end_line();
}

}  // namespace

void set_text_colour(float colour) {
  note_platform_call();
  const int c = to_text_argument(colour);
  if (screen.display_mode == DisplayMode::text && c > text_mode_last_colour) {
    fatal_error("Illegal function call");
  }
  screen.text_colour = static_cast<uint8_t>(c);
}

void locate_cursor(float row, float column) {
  note_platform_call();
  const int r = to_text_argument(row);
  const int c = to_text_argument(column);
  if (r < 1 || r > text_rows || c < 1 || c > text_columns()) fatal_error("Illegal function call");
  screen.cursor_row = r;
  screen.cursor_column = c;
}

void print_text(std::string_view text, Ending ending) {
  note_platform_call();
  print_item(text, ending);
}

void print_number(float value, Ending ending) {
  note_platform_call();
  print_item(format_number(value) + " ", ending);
}
