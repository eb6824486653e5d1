/*
 * Each axis becomes a table giving every output pixel two source pixels and a mixing weight.
 * configure builds both tables, and has to run before draw_area, which scales source rows across
 * into two row buffers and then blends those downwards. reach searches the same tables the other
 * way, from source pixels to output, and draw uses it to limit the work to what changed. The row
 * buffers are members that draw_area overwrites, so one scaler serves one drawing at a time.
 */
#include "platform/sdl/scaler.h"

#include <algorithm>
#include <cstring>

Rect fit_four_by_three(int width, int height) {
  Rect r;
  // Cross-multiplied to avoid a division: 1920x1080 gives 5760 against 4320, so height limits and
  // the result is 1440x1080 at x = 240.
  if (width * 3 <= height * 4) {
    r.w = width;
    r.h = width * 3 / 4;
  } else {
    r.h = height;
    r.w = height * 4 / 3;
  }
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

Rect fit_whole_steps(int width, int height) {
  const int most_x = std::max(1, width / 320), most_y = std::max(1, height / 200);
  // Rows 6/5 as many steps as columns (a 4:3 picture), to the nearest step.
  int sy = most_y;
  // 5/6 of sy, rounded to nearest: 1920x1080 allows 6 by 5 steps, and sy = 5 gives sx = 4, a
  // 1280x1000 picture.
  int sx = std::max(1, (5 * sy + 3) / 6);
  if (sx > most_x) {
    sx = most_x;
    // Width limits, so the steps down follow from those across, 6/5 rounded to nearest: 640x1000
    // gives sx = 2, sy = 2.
    sy = std::min(most_y, std::max(1, (12 * sx + 5) / 10));
  }
  Rect r{0, 0, 320 * sx, 200 * sy};
  r.x = (width - r.w) / 2;
  r.y = (height - r.h) / 2;
  return r;
}

AxisMap map_axis_nearest(int source, int output) {
  AxisMap map;
  map.first.resize(static_cast<size_t>(output));
  map.weight.assign(static_cast<size_t>(output), 0);
  for (int i = 0; i < output; ++i)
    map.first[static_cast<size_t>(i)] =
        static_cast<int>((2 * int64_t{i} + 1) * source / (2 * int64_t{output}));
  map.second = map.first;
  return map;
}

// Worked through for 2 source pixels on 5: factor 2, enlarged 4, and the outputs show 0, 0, an
// even mix (weight 128), 1, 1.
AxisMap map_axis(int source, int output) {
  AxisMap map;
  map.factor = std::max(1, output / source);
  const int64_t enlarged = int64_t{source} * map.factor;
  const int64_t den = 2 * int64_t{output};
  map.first.resize(static_cast<size_t>(output));
  map.second.resize(static_cast<size_t>(output));
  map.weight.resize(static_cast<size_t>(output));
  for (int i = 0; i < output; ++i) {
    // The centre of output pixel i in the enlarged picture, less half a pixel:
    // (2i + 1) * enlarged / (2 * output) - 1/2, kept as a fraction.
    const int64_t num = (2 * int64_t{i} + 1) * enlarged - output;
    int64_t near = 0, far = 0, weight = 0;
    // A centre before the first enlarged pixel's stays wholly on source pixel 0; at the other end
    // far is held to the last pixel.
    if (num > 0) {
      near = num / den;
      far = std::min(near + 1, enlarged - 1);
      weight = ((num % den) * 256 + den / 2) / den;
    }
    int a = static_cast<int>(near / map.factor);
    int b = static_cast<int>(far / map.factor);
    // Rounding can bring the weight to 256, which is all b. Folding that into a leaves weights of
    // 0 to 255, and an unmixed pixel has second equal to first, so reach counts no source pixel
    // that adds nothing.
    if (weight == 256) a = b;
    if (a == b || weight == 256) weight = 0;
    if (weight == 0) b = a;
    map.first[static_cast<size_t>(i)] = a;
    map.second[static_cast<size_t>(i)] = b;
    map.weight[static_cast<size_t>(i)] = static_cast<uint32_t>(weight);
  }
  return map;
}

namespace {

inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
  // Red and blue share one multiplication: the weights sum to 256, so a channel reaches at most
  // 255 * 256, which fits its 16 bits without carrying into the next.
  const uint32_t rb = ((a & 0xFF00FFu) * (256 - w) + (b & 0xFF00FFu) * w) >> 8;
  const uint32_t g = ((a & 0x00FF00u) * (256 - w) + (b & 0x00FF00u) * w) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// The output pixels [begin, end) that source pixels [from, to) reach.
void reach_on(const AxisMap& m, int from, int to, int& begin, int& end) {
  // Both tables never decrease, so binary search works. With 2 pixels on 5, source pixel 0 reaches
  // [0, 3) and pixel 1 reaches [2, 5): the mixed output belongs to both.
  begin =
      static_cast<int>(std::lower_bound(m.second.begin(), m.second.end(), from) - m.second.begin());
  end =
      static_cast<int>(std::upper_bound(m.first.begin(), m.first.end(), to - 1) - m.first.begin());
}

}  // namespace

void SharpScaler::configure(int source_w, int source_h, int picture_w, int picture_h,
                            bool nearest) {
  source_w_ = source_w;
  source_h_ = source_h;
  across_ = nearest ? map_axis_nearest(source_w, picture_w) : map_axis(source_w, picture_w);
  down_ = nearest ? map_axis_nearest(source_h, picture_h) : map_axis(source_h, picture_h);
  near_row_.assign(static_cast<size_t>(picture_w), 0);
  far_row_.assign(static_cast<size_t>(picture_w), 0);
}

// The nearest setting is not compared, so a caller changing only that has to configure again.
bool SharpScaler::configured_for(int source_w, int source_h, int picture_w, int picture_h) const {
  return source_w == source_w_ && source_h == source_h_ &&
         static_cast<size_t>(picture_w) == across_.first.size() &&
         static_cast<size_t>(picture_h) == down_.first.size();
}

Rect SharpScaler::reach(int x0, int y0, int x1, int y1) const {
  int c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  reach_on(across_, x0, x1, c0, c1);
  reach_on(down_, y0, y1, r0, r1);
  if (c0 >= c1 || r0 >= r1) return Rect{};
  return Rect{c0, r0, c1 - c0, r1 - r0};
}

namespace {

// A picture held whole.
class WholeRows : public SourceRows {
 public:
  WholeRows(const uint32_t* pixels, int width) : pixels_(pixels), width_(width) {}
  const uint32_t* row(int y, int, int) override {
    return pixels_ + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }

 private:
  const uint32_t* pixels_;
  int width_;
};

}  // namespace

Rect SharpScaler::draw(const uint32_t* source, int x0, int y0, int x1, int y1, uint32_t* out,
                       int out_pitch) {
  const Rect area = reach(x0, y0, x1, y1);
  WholeRows rows(source, source_w_);
  if (area.w > 0)
    draw_area(rows, area,
              out + static_cast<size_t>(area.y) * static_cast<size_t>(out_pitch) + area.x,
              out_pitch);
  return area;
}

void SharpScaler::draw_area(SourceRows& source, const Rect& area, uint32_t* out, int out_pitch) {
  if (area.w <= 0 || area.h <= 0) return;
  const int c0 = area.x, c1 = area.x + area.w, r0 = area.y, r1 = area.y + area.h;
  // The source columns those output columns blend.
  const int first_column = across_.first[static_cast<size_t>(c0)];
  const int end_column = across_.second[static_cast<size_t>(c1 - 1)] + 1;
  // Output rows go down in order, so the two source rows each one blends
  // (scaled across) are mostly those the row before blended.
  int near_y = -1, far_y = -1;
  // Rows are indexed by picture column but filled only over [c0, c1), so nothing in them carries
  // over to another call. Scaling into our own buffer also lets go of the source's pointer before
  // the next row is asked for.
  const auto scale_across = [&](int y, std::vector<uint32_t>& row) {
    const uint32_t* in = source.row(y, first_column, end_column);
    for (int c = c0; c < c1; ++c) {
      const size_t i = static_cast<size_t>(c);
      const uint32_t a = in[across_.first[i]];
      row[i] = across_.weight[i] == 0 ? a : mix(a, in[across_.second[i]], across_.weight[i]);
    }
  };
  const size_t span = static_cast<size_t>(c1 - c0);
  for (int r = r0; r < r1; ++r) {
    const size_t i = static_cast<size_t>(r);
    const int a = down_.first[i], b = down_.second[i];
    // Moving on one source row makes the old far row the near one; swapping saves scaling it
    // again.
    if (a == far_y) {
      std::swap(near_row_, far_row_);
      std::swap(near_y, far_y);
    }
    if (a != near_y) {
      scale_across(a, near_row_);
      near_y = a;
    }
    uint32_t* to = out + static_cast<size_t>(r - r0) * static_cast<size_t>(out_pitch);
    if (down_.weight[i] == 0) {
      std::memcpy(to, near_row_.data() + c0, span * sizeof(uint32_t));
      continue;
    }
    if (b != far_y) {
      scale_across(b, far_row_);
      far_y = b;
    }
    const uint32_t w = down_.weight[i];
    const uint32_t* near = near_row_.data() + c0;
    const uint32_t* far = far_row_.data() + c0;
    for (size_t k = 0; k < span; ++k) to[k] = mix(near[k], far[k], w);
  }
}
