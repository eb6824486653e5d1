/*
 * Prints through the text calls and reads the result back from the global screen. In the graphics
 * mode a cell is only pixels, so char_in_cell finds the glyph that matches them; in the text mode
 * the characters and colours are read from their arrays. Rows and columns count from 1, and a
 * cursor one past the last column is a valid state that several tests depend on.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/font8x8.h"
#include "platform/screen.h"
#include "support/test_support.h"

namespace {

void start_graphics() {
  start_test_platform();
  set_graphics_mode();
}

void start_text_mode() {
  start_test_platform();
  set_text_mode();
}

// The character whose glyph a graphics cell shows, '?' when none matches.
char char_in_cell(int row, int column) {
  // The first matching glyph wins. Any colour but 0 counts as ink, so the background must be 0,
  // and text printed in colour 0 would look like an empty cell.
  for (int code = font_first_char; code <= font_last_char; ++code) {
    const Glyph8x8& glyph = glyph_of(static_cast<char>(code));
    bool same = true;
    for (int y = 0; y < 8 && same; ++y) {
      for (int x = 0; x < 8 && same; ++x) {
        // Bit 7 is the leftmost pixel of a glyph row.
        const bool ink = (glyph[y] >> (7 - x)) & 1;
        same = ink == (pixel_at(8 * (column - 1) + x, 8 * (row - 1) + y) != 0);
      }
    }
    if (same) return static_cast<char>(code);
  }
  return '?';
}

std::string cells_text(int row, int column, int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) text += char_in_cell(row, c);
  return text;
}

std::string text_mode_row(int row) {
  const auto begin = screen.text_chars.begin() + std::ptrdiff_t{row - 1} * text_mode_columns;
  return std::string(begin, begin + text_mode_columns);
}

void expect_cursor(int row, int column) {
  EXPECT_EQ(screen.cursor_row, row);
  EXPECT_EQ(screen.cursor_column, column);
}

TEST(PrintText, AnItemThatDoesNotFitStartsTheNextRow) {
  const struct {
    int column;
    // Twelve characters from column 29 end exactly at 40; from 30 they would need column 41, so
    // the whole item moves down.
    int printed_row, printed_column;
  } cases[] = {{29, 23, 29}, {30, 24, 1}, {1, 23, 1}};
  for (const auto& c : cases) {
    start_graphics();
    locate_cursor(23, static_cast<float>(c.column));
    print_text("Twelve chars", Ending::none);
    EXPECT_EQ(cells_text(c.printed_row, c.printed_column, 12), "Twelve chars") << c.column;
    expect_cursor(c.printed_row, c.printed_column + 12);
  }
}

TEST(PrintText, ALineEndAfterTheLastColumnMovesOneRow) {
  start_graphics();
  locate_cursor(23, 29);
  print_text("Twelve chars", Ending::none);
  expect_cursor(23, 41);
  // The cursor waits at column 41 without having wrapped; if it had, this line end would come on
  // row 24 and scroll the window.
  print_text("", Ending::line_end);
  expect_cursor(24, 1);
  EXPECT_EQ(cells_text(23, 29, 12), "Twelve chars");  // nothing scrolled

  locate_cursor(3, 35);
  print_text("abcdef", Ending::none);
  print_text("g", Ending::none);  // no room left: it goes to the next row
  EXPECT_EQ(cells_text(4, 1, 1), "g");
  expect_cursor(4, 2);
}

TEST(PrintText, ALongLineWrapsInTheTextMode) {
  start_text_mode();
  std::string line;
  // Codes run from 33 to 122, so no printed cell is a space that could pass for an unwritten one.
  for (int i = 0; i < 126; ++i) line += static_cast<char>('!' + i % 90);
  locate_cursor(5, 1);
  // The line is longer than a row, but from column 1 it wraps, 80 characters and then 46.
  print_text(line, Ending::line_end);
  EXPECT_EQ(text_mode_row(5), line.substr(0, 80));
  EXPECT_EQ(text_mode_row(6).substr(0, 46), line.substr(80));
  expect_cursor(7, 1);

  // From any other column it does not fit, so it starts on a row of its own.
  const std::string row7 = text_mode_row(7);
  locate_cursor(7, 10);
  print_text(line, Ending::none);
  // Row 7 stays untouched, its columns from 10 on included.
  EXPECT_EQ(text_mode_row(7), row7);
  EXPECT_EQ(text_mode_row(8), line.substr(0, 80));
  expect_cursor(9, 47);
}

TEST(PrintText, TextModeCellsTakeTheTextColourAsGiven) {
  start_text_mode();
  set_text_colour(30);  // yellow, blinking
  locate_cursor(2, 80);
  print_text("Y", Ending::none);
  EXPECT_EQ(screen.text_chars[80 + 79], 'Y');
  // The text mode stores 30 whole, blinking included, without cutting it to 16 colours.
  EXPECT_EQ(screen.text_colours[80 + 79], 30);
  expect_cursor(2, 81);
}

TEST(PrintText, ACharacterOverwritesItsWholeCell) {
  start_graphics();
  // A fill of 2 shows which pixels the cell writes: the glyph in 40, the rest of the 8 by 8 square
  // in 0.
  std::fill(screen.pixels.begin(), screen.pixels.end(), uint8_t{2});
  set_text_colour(40);
  const Point16 point = screen.graphics_point;
  const uint8_t drawing = screen.drawing_colour;
  const uint64_t version = screen.version;
  locate_cursor(5, 5);
  print_text("o", Ending::none);

  EXPECT_EQ(char_in_cell(5, 5), 'o');
  int ink = 0, background = 0;
  for (int y = 32; y < 40; ++y) {
    for (int x = 32; x < 40; ++x) {
      ink += pixel_at(x, y) == 40;
      background += pixel_at(x, y) == 0;
    }
  }
  EXPECT_EQ(ink + background, 64);
  EXPECT_EQ(count_pixels(2), 320 * 200 - 64);
  EXPECT_EQ(pixel_at(34, 35), 0);  // inside the loop
  // Text leaves the graphics state alone, so drawing goes on from the same point and colour.
  EXPECT_EQ(screen.graphics_point, point);
  EXPECT_EQ(screen.drawing_colour, drawing);
  EXPECT_GT(screen.version, version);
}

TEST(PrintText, TheWeightLineBlanksWhatALongerLineLeft) {
  start_graphics();
  print_text("You now weigh", Ending::none);
  print_number(150, Ending::none);
  print_text("pounds!  ", Ending::none);
  // 13 + 5 + 9 = 27 characters, the number counting as " 150 ", so the cursor stands at 28.
  EXPECT_EQ(cells_text(1, 1, 28), "You now weigh 150 pounds!   ");
  expect_cursor(1, 28);

  locate_cursor(1, 1);
  print_text("You now weigh", Ending::none);
  print_number(1000, Ending::none);
  print_text("pounds!  ", Ending::none);
  expect_cursor(1, 29);
  locate_cursor(1, 1);
  print_text("You now weigh", Ending::none);
  print_number(150, Ending::none);
  print_text("pounds!  ", Ending::none);
  // With 1000 the exclamation mark stood in column 26; with 150 it is in 25, and the two spaces
  // after it blank the old one.
  EXPECT_EQ(cells_text(1, 1, 29), "You now weigh 150 pounds!    ");
}

TEST(PrintNumber, PrintsTheFormAndOneSpaceAsOneItem) {
  start_graphics();
  print_number(3, Ending::line_end);
  EXPECT_EQ(cells_text(1, 1, 4), " 3  ");
  expect_cursor(2, 1);

  locate_cursor(2, 36);  // "-2.5 " needs five columns: they are left
  print_number(-2.5f, Ending::none);
  EXPECT_EQ(cells_text(2, 36, 5), "-2.5 ");
  locate_cursor(3, 37);  // four are not
  print_number(-2.5f, Ending::none);
  EXPECT_EQ(cells_text(4, 1, 5), "-2.5 ");
  expect_cursor(4, 6);
}

TEST(LineEnd, OnRow24ScrollsTheWindowInTheGraphicsMode) {
  start_graphics();
  pixel_at(3, 8) = 7;      // row 2
  pixel_at(100, 191) = 9;  // row 24
  pixel_at(6, 192) = 11;   // row 25, outside the window
  pixel_at(0, 0) = 13;     // row 1, scrolled away
  locate_cursor(24, 1);
  print_text("A", Ending::line_end);
  expect_cursor(24, 1);
  // The window moved up by one cell, 8 pixels.
  EXPECT_EQ(pixel_at(3, 0), 7);
  EXPECT_EQ(pixel_at(100, 183), 9);
  EXPECT_EQ(char_in_cell(23, 1), 'A');
  EXPECT_EQ(pixel_at(6, 192), 11);
  EXPECT_EQ(count_pixels(13), 0);
  // Row 24, y 184 to 191, is blank after the scroll. The pointers can span it because the pixels
  // lie row after row.
  EXPECT_EQ(std::count(&pixel_at(0, 184), &pixel_at(0, 192), 0), 8 * 320);

  locate_cursor(25, 1);  // a line end on row 25 goes to row 24 and scrolls too
  print_text("B", Ending::line_end);
  expect_cursor(24, 1);
  EXPECT_EQ(char_in_cell(25, 1), 'B');
  EXPECT_EQ(char_in_cell(22, 1), 'A');
  EXPECT_EQ(pixel_at(6, 192), 0);  // under B's cell background
}

TEST(LineEnd, OnRow24ScrollsTheCharactersInTheTextMode) {
  start_text_mode();
  set_text_colour(14);
  locate_cursor(2, 1);
  print_text("second", Ending::none);
  locate_cursor(25, 1);
  print_text("last", Ending::none);
  locate_cursor(24, 1);
  print_text("window end", Ending::line_end);
  expect_cursor(24, 1);
  EXPECT_EQ(text_mode_row(1).substr(0, 6), "second");
  // Colours scroll along with their characters.
  EXPECT_EQ(screen.text_colours[0], 14);
  EXPECT_EQ(text_mode_row(23).substr(0, 10), "window end");
  EXPECT_EQ(text_mode_row(24), std::string(80, ' '));
  EXPECT_EQ(text_mode_row(25).substr(0, 4), "last");
}

// The graphics mode has 40 columns and colours up to 255, the text mode 80 columns and colours up
// to 31. Limits are applied after rounding, ties to even, so 25.4 passes as row 25 and 0.5 fails
// as column 0.
TEST(TextErrors, ArgumentsOutOfRangeAreIllegalFunctionCalls) {
  const struct {
    bool text_mode;
    void (*call)();
    bool fails;
  } cases[] = {
      {false, [] { locate_cursor(0, 1); }, true},
      {false, [] { locate_cursor(26, 1); }, true},
      {false, [] { locate_cursor(25.5f, 1); }, true},  // rounds to 26
      {false, [] { locate_cursor(25.4f, 40); }, false},
      {false, [] { locate_cursor(1, 41); }, true},
      {false, [] { locate_cursor(1, 0.5f); }, true},  // rounds to 0
      {false, [] { locate_cursor(-1, 1); }, true},
      {true, [] { locate_cursor(25, 80); }, false},
      {true, [] { locate_cursor(1, 81); }, true},
      {false, [] { set_text_colour(255); }, false},
      {false, [] { set_text_colour(255.5f); }, true},  // rounds to 256
      {false, [] { set_text_colour(-1); }, true},
      {true, [] { set_text_colour(31); }, false},
      {true, [] { set_text_colour(32); }, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    // Limits depend on the mode, so each case sets its own on a fresh platform.
    c.text_mode ? start_text_mode() : start_graphics();
    const auto message = fatal_message_of(c.call);
    if (c.fails) {
      EXPECT_EQ(message, "Illegal function call") << "case " << i;
    } else {
      EXPECT_EQ(message, std::nullopt) << "case " << i;
    }
  }
}

}  // namespace
