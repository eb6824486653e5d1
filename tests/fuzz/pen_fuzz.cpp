// Pen-move strings: any text draws or fails with "Illegal function call", and a
// string that draws leaves the pen where its moves add up to, in its own colour.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string_view>

#include "fuzz_support.h"
#include "platform/pen.h"
#include "platform/screen.h"

namespace {

// Where the moves should end, with two flags for when that cannot be said. The flags are never
// both set, because walk() returns as soon as it sets either.
struct Walk {
  bool certain_error = false;  // a character no string may hold
  bool unsure = false;         // a count the game never writes (0, five digits and more)
  long x = 0, y = 0;
};

// The moves added up without drawing anything.
Walk walk(std::string_view moves, long x, long y) {
  Walk w{false, false, x, y};
  for (size_t at = 0; at < moves.size();) {
    // The cast to unsigned char keeps bytes of 128 and above within what tolower accepts; folding
    // the case lets one letter table serve "U5" and "u5".
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(moves[at++])));
    if (c == ' ' || c == '\t') continue;
    static constexpr std::string_view letters = "udlrefgh";
    const size_t which = letters.find(c);
    if (which == std::string_view::npos) {
      w.certain_error = true;
      return w;
    }
    // Indexed by the letter's place in the table: "e" is at 4, so dx is 1 and dy -1, up and to the
    // right.
    static constexpr int dx[] = {0, 0, -1, 1, 1, 1, -1, -1};
    static constexpr int dy[] = {-1, 1, 0, 0, -1, 1, 1, -1};
    long count = 0;
    size_t digits = 0;
    // Nine digits give at most 999999999, which a 32-bit long holds. A tenth digit is never
    // mistaken for a bad letter, as more than four digits end the walk below.
    while (at < moves.size() && moves[at] >= '0' && moves[at] <= '9' && digits < 9)
      count = count * 10 + (moves[at++] - '0'), ++digits;
    // "r" alone moves one pixel, while "r0" is left to the unsure case.
    if (digits == 0) count = 1;
    if (count == 0 || digits > 4) w.unsure = true;
    w.x += dx[which] * count;
    w.y += dy[which] * count;
    if (w.x < -32768 || w.x > 32767 || w.y < -32768 || w.y > 32767) w.unsure = true;
    if (w.unsure) return w;
  }
  return w;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  start_fuzz_platform();
  set_graphics_mode();
  // x runs from -96 to 414 and y from -28 to 227.
  const float x = static_cast<float>(data[0]) * 2.0f - 96.0f;  // on and off the screen
  const float y = static_cast<float>(data[1]) - 28.0f;
  const float colour = static_cast<float>(data[2]);
  const std::string_view moves(reinterpret_cast<const char*>(data + 3),
                               std::min<size_t>(size - 3, 256));

  plot_pixel(x, y, colour);
  // Copied after the plot, so that the differences below are the string's own work and the walk
  // starts from the plotted point.
  const Screen before = screen;
  const auto message = fatal_message_during([&] { draw_pen_string(moves); });
  check_message_is_one_of(message, {"Illegal function call"});
  if (message) return 0;

  const Walk expected = walk(moves, before.graphics_point.x, before.graphics_point.y);
  check(!expected.certain_error, "a string with a bad character drew without an error");
  if (!expected.unsure) {
    check(screen.graphics_point.x == expected.x && screen.graphics_point.y == expected.y,
          "the pen did not end where its moves add up to");
  }
  check(screen.drawing_colour == before.drawing_colour, "the string changed the drawing colour");
  check(screen.text_colour == before.text_colour, "the string changed the text colour");
  check(screen.cursor_row == before.cursor_row && screen.cursor_column == before.cursor_column,
        "the string moved the text cursor");
  check(screen.palette == before.palette, "the string changed the palette");
  for (size_t i = 0; i < screen.pixels.size(); ++i)
    check(screen.pixels[i] == before.pixels[i] || screen.pixels[i] == before.drawing_colour,
          "a pixel drawn in another colour");
  return 0;
}
