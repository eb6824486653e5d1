/*
 * Turns lines of text into a box and puts it over the picture or in the strip. Line starts stay in
 * picture pixels while the box's width and height are already multiplied by the scale, so a drawer
 * scales the starts itself.
 */
#include "platform/overlay_layout.h"

#include <algorithm>
#include <string>

namespace {
constexpr int box_margin = 8;    // picture pixels around the text
constexpr int strip_margin = 2;  // in the strip under the picture, which is black already
constexpr int glyph_width = 8, line_height = 10;
}  // namespace

int overlay_scale(const Rect& picture) {
  return std::max(1, picture.w / 320);
}

OverlayBox lay_out_overlay(const OverlayWords& words, int scale) {
  OverlayBox box;
  box.scale = scale;
  box.framed = words.place != OverlayPlace::strip;
  const int margin = box.framed ? box_margin : strip_margin;
  size_t columns = 0;
  for (const std::string& line : words.lines) columns = std::max(columns, line.size());
  // The widest line sets the width: 38 columns in a frame give 38 * 8 + 16 = 320 picture pixels, a
  // whole picture at scale 1.
  box.width = (static_cast<int>(columns) * glyph_width + 2 * margin) * scale;
  // The 2 pixels of spacing under the last line are dropped, so two strip lines take 20 - 2 + 4 =
  // 22.
  box.height = (static_cast<int>(words.lines.size()) * line_height - 2 + 2 * margin) * scale;
  for (size_t row = 0; row < words.lines.size(); ++row) {
    const int shorter = static_cast<int>(columns - words.lines[row].size());
    const int left = words.align == OverlayAlign::left ? 0 : shorter * glyph_width / 2;
    box.lines.push_back({margin + left, margin + static_cast<int>(row) * line_height});
  }
  return box;
}

Rect place_over_picture(const OverlayBox& box, OverlayPlace place, const Rect& picture) {
  Rect at{picture.x + (picture.w - box.width) / 2, picture.y + (picture.h - box.height) / 2,
          box.width, box.height};
  if (place == OverlayPlace::bottom) at.y = picture.y + picture.h - box.height - 2 * box.scale;
  return at;
}

Rect place_in_strip(const OverlayBox& box, const Rect& strip) {
  return Rect{strip.x + (strip.w - box.width) / 2, strip.y + (strip.h - box.height) / 2, box.width,
              box.height};
}
