// The scan-line flood fill: runs of a row bounded by the border colour are painted
// and remembered, and the rows next to each remembered run are searched in turn.
#include <vector>

#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

struct Run {
  int16_t y, left, right;
  int8_t direction;  // -1: explore the row above, +1: the row below
};

// No 320x200 screen can need this many: a row holds at most 160 separate runs, each
// is painted once, and each painting remembers at most three.
constexpr size_t max_remembered_runs = 1 << 17;

class FloodFill {
 public:
  FloodFill(uint8_t paint, uint8_t border) : paint_(paint), border_(border) {}

  void run_from(int x, int y) {
    int left = x, right = x;
    extend_and_paint(y, left, right);
    remember(y, left, right, -1);
    remember(y, left, right, +1);
    while (!runs_.empty()) {
      const Run parent = runs_.back();
      runs_.pop_back();
      search_next_row(parent);
    }
  }

 private:
  bool is_border(int x, int y) const { return pixel_at(x, y) == border_; }

  // Grows [left, right] on row y up to the border pixels or the screen edge and paints
  // it; returns whether any pixel changed.
  bool extend_and_paint(int y, int& left, int& right) {
    while (left > 0 && !is_border(left - 1, y)) --left;
    while (right < screen_width - 1 && !is_border(right + 1, y)) ++right;
    bool changed = false;
    for (int x = left; x <= right; ++x) {
      uint8_t& pixel = pixel_at(x, y);
      changed |= pixel != paint_;
      pixel = paint_;
    }
    if (changed) screen.touch(y, left, right);
    return changed;
  }

  void remember(int y, int left, int right, int direction) {
    if (runs_.size() == max_remembered_runs) fatal_error("Out of memory");
    runs_.push_back(Run{static_cast<int16_t>(y), static_cast<int16_t>(left),
                        static_cast<int16_t>(right), static_cast<int8_t>(direction)});
  }

  void search_next_row(const Run& parent) {
    const int y = parent.y + parent.direction;
    if (y < 0 || y >= screen_height) return;
    for (int x = parent.left; x <= parent.right; ++x) {
      if (is_border(x, y)) continue;
      int left = x, right = x;
      // A run that was all paint already is a dead end.
      if (extend_and_paint(y, left, right)) {
        remember(y, left, right, parent.direction);
        // Beyond the parent's ends (past the border pixel next to each) the row the
        // parent came from has not been searched.
        if (left < parent.left - 1) remember(y, left, parent.left - 2, -parent.direction);
        if (right > parent.right + 1) remember(y, parent.right + 2, right, -parent.direction);
      }
      x = right + 1;
    }
  }

  uint8_t paint_, border_;
  std::vector<Run> runs_;
};

}  // namespace

void flood_fill(float x, float y, float paint, float border) {
  note_platform_call();
  const int sx = to_int16(x), sy = to_int16(y);
  const uint8_t p = to_colour(paint), b = to_colour(border);
  screen.graphics_point = Point16{static_cast<int16_t>(sx), static_cast<int16_t>(sy)};
  if (!on_screen(sx, sy)) return;
  screen.drawing_colour = p;
  if (pixel_at(sx, sy) == b) return;
  FloodFill(p, b).run_from(sx, sy);
  ++screen.version;
}
