// Where a backend draws the overlay's words (overlay_content.h), in window
// pixels: the box's size from the lines and the picture's scale, where it
// goes over the picture or in the strip under it, and where each line starts
// in it. The drawing (the font, the colours) is the backend's.
#pragma once
#include <vector>

#include "platform/overlay_content.h"
#include "platform/rect.h"

// A line's top left in the box, in picture pixels (a font pixel each).
struct LineStart {
  int x = 0, y = 0;
  bool operator==(const LineStart&) const = default;
};

struct OverlayBox {
  int width = 0, height = 0;  // window pixels
  int scale = 1;              // window pixels a picture pixel
  bool framed = true;         // a frame round a dark box; the strip's lines plain
  std::vector<LineStart> lines;
};

// Window pixels a picture pixel in a picture drawn `picture` wide.
int overlay_scale(const Rect& picture);

// The box for `words` at `scale`: each glyph 8 picture pixels across, a line
// 10 down, a margin round it all.
OverlayBox lay_out_overlay(const OverlayWords& words, int scale);

// Where the box goes over `picture`: centred, or at its foot.
Rect place_over_picture(const OverlayBox& box, OverlayPlace place, const Rect& picture);

// Where the box goes in the strip under the picture: centred.
Rect place_in_strip(const OverlayBox& box, const Rect& strip);
