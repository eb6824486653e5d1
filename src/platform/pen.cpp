// Pen-move strings: a letter for one of eight directions, then an optional count.
#include "platform/pen.h"

#include <cctype>

#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

struct Step {
  int dx, dy;
};

// The pen's step for one unit of a move letter, or nothing for any other character.
bool step_of(char letter, Step& step) {
  switch (std::tolower(static_cast<unsigned char>(letter))) {
    case 'u': step = {0, -1}; return true;
    case 'd': step = {0, +1}; return true;
    case 'l': step = {-1, 0}; return true;
    case 'r': step = {+1, 0}; return true;
    case 'e': step = {+1, -1}; return true;
    case 'f': step = {+1, +1}; return true;
    case 'g': step = {-1, +1}; return true;
    case 'h': step = {-1, -1}; return true;
    default: return false;
  }
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The count after a move letter: 1 when no digits follow; at most four digits, never 0.
int read_count(std::string_view moves, size_t& at) {
  if (at >= moves.size() || !is_digit(moves[at])) return 1;
  int count = 0;
  for (int digits = 0; at < moves.size() && is_digit(moves[at]); ++digits, ++at) {
    if (digits == 4) fatal_error("Illegal function call");
    count = count * 10 + (moves[at] - '0');
  }
  if (count == 0) fatal_error("Illegal function call");
  return count;
}

}  // namespace

void draw_pen_string(std::string_view moves) {
  note_platform_call();
  for (size_t at = 0; at < moves.size();) {
    const char letter = moves[at++];
    if (letter == ' ' || letter == '\t') continue;
    Step step{};
    if (!step_of(letter, step)) fatal_error("Illegal function call");
    const int count = read_count(moves, at);
    const Point16 from = screen.graphics_point;
    // draw_line leaves the pen at the end point and keeps the drawing colour.
    draw_line(from.x, from.y, static_cast<float>(from.x + step.dx * count),
              static_cast<float>(from.y + step.dy * count), screen.drawing_colour);
  }
}
