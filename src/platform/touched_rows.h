// What a display needs to show again of the graphics picture: the rows the
// Screen marks as drawn on, compared with the indices the display last showed.
// Most of what is drawn is drawn again as it was (a sprite in its place), so
// the indices tell, a byte a pixel, before anything is converted.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/screen.h"

using ShownIndices = std::array<uint8_t, screen_width * screen_height>;

// Changes this close are one run: a display shows them at once more cheaply
// than as two.
constexpr int near_columns = 8;

// A run of changed pixels: columns [x0, x1) of row y.
struct ChangedRun {
  int y, x0, x1;
};

// Takes every change of the touched rows into `shown` and hands each run of
// them, in row order, to `take` (which any callable with a ChangedRun fits).
// Two sprites on one row are two runs, not one from the first to the last.
template <class Take>
void take_touched_changes(const Screen& s, ShownIndices& shown, Take&& take) {
  for (int y = 0; y < screen_height; ++y) {
    const Span span = s.touched[static_cast<size_t>(y)];
    if (span.x0 > span.x1) continue;
    const size_t row = static_cast<size_t>(y * screen_width);
    const uint8_t* in = &s.pixels[row];
    uint8_t* was = &shown[row];
    int x = span.x0;
    const int last = span.x1;
    if (std::memcmp(in + x, was + x, static_cast<size_t>(last - x + 1)) == 0) continue;
    while (x <= last && in[x] == was[x]) ++x;
    while (x <= last) {
      const int start = x;
      int end = x;
      for (int same = 0; x <= last && same < near_columns; ++x) {
        if (in[x] == was[x]) {
          ++same;
          continue;
        }
        was[x] = in[x];
        end = x;
        same = 0;
      }
      take(ChangedRun{y, start, end + 1});
      while (x <= last && in[x] == was[x]) ++x;
    }
  }
}
