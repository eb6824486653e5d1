// Lines, boxes and circles, clipped at the screen edge.
#include "platform/draw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

Point16 point16(int x, int y) {
  return Point16{static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

int sign_of(int v) {
  return (v > 0) - (v < 0);
}

// Erase boxes are short rows (16 bytes for most): word stores beat a string store's
// start-up.
void fill_row(uint8_t* to, uint8_t colour, int width) {
  const uint64_t word = colour * uint64_t{0x0101010101010101};
  int x = 0;
  for (; x + 8 <= width; x += 8) std::memcpy(to + x, &word, 8);
  for (; x < width; ++x) to[x] = colour;
}

// Returns whether any pixel of the run lay on the screen.
bool draw_row_span(int y, int x1, int x2, uint8_t colour) {
  if (x1 > x2) std::swap(x1, x2);
  if (y < 0 || y >= screen_height) return false;
  x1 = std::max(x1, 0);
  x2 = std::min(x2, screen_width - 1);
  if (x1 > x2) return false;
  fill_row(&pixel_at(x1, y), colour, x2 - x1 + 1);
  screen.touch(y, x1, x2);
  return true;
}

bool draw_column_span(int x, int y1, int y2, uint8_t colour) {
  if (y1 > y2) std::swap(y1, y2);
  if (x < 0 || x >= screen_width) return false;
  y1 = std::max(y1, 0);
  y2 = std::min(y2, screen_height - 1);
  for (int y = y1; y <= y2; ++y) {
    pixel_at(x, y) = colour;
    screen.touch(y, x, x);
  }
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
      screen.touch(y1, x1, x1);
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
int scaled_height(int v) {
  return (213 * v + 128) >> 8;
}

// The midpoint circle, each step plotting its eight mirrored points in a fixed order;
// returns whether any of them lay on the screen.
template <bool clip>
bool trace_circle(int x0, int y0, int r, uint8_t colour) {
  bool drawn = !clip;
  const auto plot = [&](int px, int py) {
    if (clip) {
      if (!on_screen(px, py)) return;
      drawn = true;
    }
    pixel_at(px, py) = colour;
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
    if (x >= y) return drawn;
    if (d >= 0) {
      d += 2 * (x - y) + 5;
      --y;
    } else {
      d += 2 * x + 3;
    }
  }
}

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
    for (int y = top; y <= bottom; ++y) fill_row(&pixel_at(left, y), c, right - left + 1);
    screen.touch_box(left, top, right, bottom);
  }
  finish_drawing(bx, by, c, drawn);
}

void draw_circle(float cx, float cy, float radius, float colour) {
  note_platform_call();
  const int x0 = to_int16(cx), y0 = to_int16(cy), r = to_int16(radius);
  const uint8_t c = to_colour(colour);
  if (r < 0) fatal_error("Illegal function call");
  const int half_height = scaled_height(r);
  const bool whole = x0 - r >= 0 && x0 + r < screen_width && y0 - half_height >= 0 &&
                     y0 + half_height < screen_height;
  const bool drawn = whole ? trace_circle<false>(x0, y0, r, c) : trace_circle<true>(x0, y0, r, c);
  // Every point lies within the circle's box.
  if (drawn)
    screen.touch_box(std::max(x0 - r, 0), std::max(y0 - half_height, 0),
                     std::min(x0 + r, screen_width - 1),
                     std::min(y0 + half_height, screen_height - 1));
  finish_drawing(x0, y0, c, drawn);
}
