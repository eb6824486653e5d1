/*
 * Keeps a few lines of text as a ready-drawn box of pixels and copies the parts asked for into a
 * canvas. New words only move the version on; the box is laid out and drawn at the next placing or
 * strip drawing, when the words or the scale differ from those it was built for. The copying
 * itself trusts that box, so it must come after that check.
 */
#include "platform/sdl/overlay.h"

#include <algorithm>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/overlay_text.h"

namespace {
constexpr uint32_t frame = 0xAAAAAA, ink = 0xFFFF55;
// One byte a row with the leftmost pixel in the top bit: 0x18 lights columns 3 and 4, here in rows
// 3 and 4.
constexpr Glyph8x8 middle_dot{0, 0, 0, 0x18, 0x18, 0, 0, 0};

const Glyph8x8& overlay_glyph(char c) {
  return c == overlay_dot ? middle_dot : glyph_of(c);
}
}  // namespace

void Overlay::show(std::vector<std::string> lines, Place place, Align align) {
  OverlayWords words{std::move(lines), place, align};
  // The same words again leave the version alone, so showing them repeatedly costs no redraw.
  if (words == words_) return;
  words_ = std::move(words);
  ++version_;
}

// The box once per change of text or scale; a present only copies it.
void Overlay::build(int scale) {
  box_ = lay_out_overlay(words_, scale);
  const int w = box_.width, h = box_.height;
  pixels_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  // Fills without clipping: the rectangle must lie inside the box.
  const auto fill = [&](int x, int y, int fill_w, int fill_h, uint32_t colour) {
    for (int row = y; row < y + fill_h; ++row)
      std::fill_n(&pixels_[static_cast<size_t>(row * w + x)], fill_w, colour);
  };
  if (box_.framed) {
    fill(0, 0, w, scale, frame);
    fill(0, h - scale, w, scale, frame);
    fill(0, 0, scale, h, frame);
    fill(w - scale, 0, scale, h, frame);
  }
  // Line starts are in font pixels, scaled only when filling: with start.x 8 and scale 3, column 2
  // of the second character lands at (8 + 8 + 2) * 3 = 54.
  for (size_t row = 0; row < words_.lines.size(); ++row) {
    const std::string& line = words_.lines[row];
    const LineStart start = box_.lines[row];
    for (size_t c = 0; c < line.size(); ++c) {
      const Glyph8x8& glyph = overlay_glyph(line[c]);
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
          if (glyph[static_cast<size_t>(gy)] & (0x80 >> gx))
            fill((start.x + static_cast<int>(c) * 8 + gx) * scale, (start.y + gy) * scale, scale,
                 scale, ink);
    }
  }
}

void Overlay::build_if_stale(int scale) {
  // box_version_ starts at the largest value, so the first box is built even at version 0.
  if (box_version_ != version_ || box_.scale != scale) {
    build(scale);
    box_version_ = version_;
  }
}

Rect Overlay::place(const Rect& picture) {
  if (words_.lines.empty() || picture.w <= 0) return Rect{};
  build_if_stale(overlay_scale(picture));
  return place_over_picture(box_, words_.place, picture);
}

void Overlay::copy_into(const Canvas& canvas, const Rect& at, const Rect& within) {
  // The canvas's first pixel is the corner of canvas.area, and the box's is the corner of `at`, so
  // each side subtracts its own origin. With the box at x 100 and the canvas from x 90, box column
  // 0 goes to canvas column 10.
  const Rect part = intersect(intersect(at, within), canvas.area);
  for (int y = part.y; y < part.y + part.h; ++y)
    std::memcpy(canvas.pixels + static_cast<size_t>((y - canvas.area.y) * canvas.pitch + part.x -
                                                    canvas.area.x),
                &pixels_[static_cast<size_t>((y - at.y) * box_.width + part.x - at.x)],
                static_cast<size_t>(part.w) * sizeof(uint32_t));
}

void Overlay::compose(const Canvas& canvas, const Rect& picture) {
  const Rect at = place(picture);
  if (at.w == 0) return;
  copy_into(canvas, at, picture);
}

void Overlay::compose_in_strip(const Canvas& canvas, const Rect& strip, int scale) {
  if (words_.lines.empty() || strip.w <= 0 || strip.h <= 0) return;
  build_if_stale(scale);
  copy_into(canvas, place_in_strip(box_, strip), strip);
}
