// Pen-move strings: a letter for one of eight directions, then an optional count.
#include "platform/pen.h"

#include <cctype>

#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

struct Move {
  char letter;
  int dx, dy;  // the pen's step for a count of 1
};

constexpr Move moves_by_letter[] = {{'u', 0, -1},  {'d', 0, +1},  {'l', -1, 0},  {'r', +1, 0},
                                    {'e', +1, -1}, {'f', +1, +1}, {'g', -1, +1}, {'h', -1, -1}};

const Move* move_of(char letter) {
  const int lower = std::tolower(static_cast<unsigned char>(letter));
  for (const Move& move : moves_by_letter) {
    if (move.letter == lower) return &move;
  }
  return nullptr;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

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
    const Move* move = move_of(letter);
    if (move == nullptr) fatal_error("Illegal function call");
    const int count = read_count(moves, at);
    const Point16 from = screen.graphics_point;
    // draw_line leaves the pen at the end point and keeps the drawing colour.
    draw_line(from.x, from.y, static_cast<float>(from.x + move->dx * count),
              static_cast<float>(from.y + move->dy * count), screen.drawing_colour);
  }
}
