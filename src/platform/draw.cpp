// Lines, boxes and circles, clipped at the screen edge.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

Point16 point16(int x, int y) { return Point16{static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

int sign_of(int v) { return (v > 0) - (v < 0); }

// Returns whether any pixel of the run lay on the screen.
bool draw_row_span(int y, int x1, int x2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= screen_height) return false;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, screen_width - 1);
  if (x1 > x2) return false;
  std::memset(&pixel_at(x1, y), colour, static_cast<size_t>(x2 - x1 + 1));
  return true;
}

bool draw_column_span(int x, int y1, int y2, uint8_t colour) {
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x >= screen_width) return false;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, screen_height - 1);
  for (int y = y1; y <= y2; ++y) pixel_at(x, y) = colour;
  return y1 <= y2;
}

// Bresenham's line; the game draws only straight and 45-degree ones, where it gives
// exactly the pixels (x1 + i sx, y1 + i sy).
bool draw_sloped_segment(int x1, int y1, int x2, int y2, uint8_t colour) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = sign_of(x2 - x1), sy = sign_of(y2 - y1);
  bool drawn = false;
  for (int error = dx + dy;;) {
    if (on_screen(x1, y1)) {
      pixel_at(x1, y1) = colour;
      drawn = true;
    }
    if (x1 == x2 && y1 == y2) return drawn;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

bool draw_segment(int x1, int y1, int x2, int y2, uint8_t colour) {
  if (y1 == y2) return draw_row_span(y1, x1, x2, colour);
  if (x1 == x2) return draw_column_span(x1, y1, y2, colour);
  return draw_sloped_segment(x1, y1, x2, y2, colour);
}

void finish_drawing(int x, int y, uint8_t colour, bool drawn) {
  screen.graphics_point = point16(x, y);
  screen.drawing_colour = colour;
  if (drawn) ++screen.version;
}

// The vertical offset of a circle point: v x 213/256 to the nearest, halves up, so a
// circle looks round on the 4:3 display.
int scaled_height(int v) { return (213 * v + 128) >> 8; }

}  // namespace

void draw_line(float x1, float y1, float x2, float y2, float colour) {
  note_platform_call();
  const int ax = to_int16(x1), ay = to_int16(y1), bx = to_int16(x2), by = to_int16(y2);
  const uint8_t c = to_colour(colour);
  finish_drawing(bx, by, c, draw_segment(ax, ay, bx, by, c));
}

void draw_box(float x1, float y1, float x2, float y2, float colour) {
  note_platform_call();
  const int ax = to_int16(x1), ay = to_int16(y1), bx = to_int16(x2), by = to_int16(y2);
  const uint8_t c = to_colour(colour);
  bool drawn = draw_segment(ax, by, bx, by, c);
  drawn |= draw_segment(ax, ay, bx, ay, c);
  drawn |= draw_segment(bx, ay, bx, by, c);
  drawn |= draw_segment(ax, ay, ax, by, c);
  finish_drawing(bx, by, c, drawn);
}

void fill_box(float x1, float y1, float x2, float y2, float colour) {
  note_platform_call();
  const int ax = to_int16(x1), ay = to_int16(y1), bx = to_int16(x2), by = to_int16(y2);
  const uint8_t c = to_colour(colour);
  const int left = std::max(std::min(ax, bx), 0);
  const int right = std::min(std::max(ax, bx), screen_width - 1);
  const int top = std::max(std::min(ay, by), 0);
  const int bottom = std::min(std::max(ay, by), screen_height - 1);
  const bool drawn = left <= right && top <= bottom;
  if (drawn) {
    const size_t width = static_cast<size_t>(right - left + 1);
    for (int y = top; y <= bottom; ++y) std::memset(&pixel_at(left, y), c, width);
  }
  finish_drawing(bx, by, c, drawn);
}

void draw_circle(float cx, float cy, float radius, float colour) {
  note_platform_call();
  const int x0 = to_int16(cx), y0 = to_int16(cy), r = to_int16(radius);
  const uint8_t c = to_colour(colour);
  if (r < 0) fatal_error("Illegal function call");
  bool drawn = false;
  const auto plot = [&](int px, int py) {
    if (!on_screen(px, py)) return;
    pixel_at(px, py) = c;
    drawn = true;
  };
  for (int x = 0, y = r, d = 1 - r;; ++x) {
    const int sx = scaled_height(x), sy = scaled_height(y);
    plot(x0 + y, y0 - sx);
    plot(x0 - x, y0 - sy);
    plot(x0 - y, y0 + sx);
    plot(x0 + x, y0 + sy);
    plot(x0 + x, y0 - sy);
    plot(x0 - y, y0 - sx);
    plot(x0 - x, y0 + sy);
    plot(x0 + y, y0 + sx);
    if (x >= y) break;
    if (d >= 0) {
      d += 2 * (x - y) + 5;
      --y;
    } else {
      d += 2 * x + 3;
    }
  }
  finish_drawing(x0, y0, c, drawn);
}
