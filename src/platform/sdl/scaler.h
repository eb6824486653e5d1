// Sharp bilinear scaling: the small picture is enlarged by a whole factor with
// nearest-neighbour, and only the last step to the output size is linear, so
// every source pixel gets the same share of the output and edges stay crisp.
// Works on 0x00RRGGBB pixels; knows nothing of windows.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/rect.h"

// Pixels to draw into: `pitch` a row, the first being the top left of `area`.
struct Canvas {
  uint32_t* pixels = nullptr;
  int pitch = 0;
  Rect area;
};

// Where the scaler reads the small picture from, a row at a time.
class SourceRows {
 public:
  // Row y's pixels [x0, x1), at the returned pointer's [x0, x1); good until
  // the next call.
  virtual const uint32_t* row(int y, int x0, int x1) = 0;

 protected:
  ~SourceRows() = default;
};

// The largest 4:3 rectangle that fits an output of width x height, centred.
Rect fit_four_by_three(int width, int height);

// One axis: output pixel i shows source pixel first[i] mixed with second[i],
// which has weight[i] of 256.
struct AxisMap {
  int factor = 1;  // the whole-number enlargement before the linear step
  std::vector<int> first, second;
  std::vector<uint32_t> weight;
};
AxisMap map_axis(int source, int output);
// Every output pixel the one source pixel under its centre: no mixing at all.
AxisMap map_axis_nearest(int source, int output);

// The largest picture in which each pixel is a block of whole window pixels
// (a step across, a step down), the steps down 6/5 of those across as near as
// whole steps go (the 4:3 shape), centred; one step each way at least.
Rect fit_whole_steps(int width, int height);

class SharpScaler {
 public:
  // A source of source_w x source_h shown as picture_w x picture_h.
  void configure(int source_w, int source_h, int picture_w, int picture_h, bool nearest = false);
  // Redraws the part of the picture that source columns [x0, x1) and rows
  // [y0, y1) reach, into out (picture_w x picture_h, out_pitch pixels a row).
  // Returns what was drawn, in picture coordinates.
  Rect draw(const uint32_t* source, int x0, int y0, int x1, int y1, uint32_t* out, int out_pitch);
  // The part of the picture that source columns [x0, x1) and rows [y0, y1) reach.
  Rect reach(int x0, int y0, int x1, int y1) const;
  // Draws the part `area` of the picture into out, which holds area's top
  // left pixel, out_pitch pixels a row.
  void draw_area(SourceRows& source, const Rect& area, uint32_t* out, int out_pitch);
  bool configured_for(int source_w, int source_h, int picture_w, int picture_h) const;

 private:
  int source_w_ = 0, source_h_ = 0;
  AxisMap across_, down_;
  // The two source rows an output row blends, scaled across.
  std::vector<uint32_t> near_row_, far_row_;
};
