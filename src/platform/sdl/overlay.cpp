#include "platform/sdl/overlay.h"

#include <algorithm>
#include <cstring>

#include "platform/font8x8.h"
#include "platform/overlay_text.h"

namespace {
constexpr int box_margin = 8;    // picture pixels around the text
constexpr int strip_margin = 2;  // in the strip under the picture, which is black already
constexpr uint32_t frame = 0xAAAAAA, ink = 0xFFFF55;
constexpr Glyph8x8 middle_dot{0, 0, 0, 0x18, 0x18, 0, 0, 0};

const Glyph8x8& overlay_glyph(char c) {
  return c == overlay_dot ? middle_dot : glyph_of(c);
}
}  // namespace

void Overlay::show(std::vector<std::string> lines, Place place, Align align) {
  if (lines == lines_ && place == place_ && align == align_) return;
  lines_ = std::move(lines);
  place_ = place;
  align_ = align;
  ++version_;
}

// The box once per change of text or scale; a present only copies it.
void Overlay::build(int scale) {
  size_t columns = 0;
  for (const std::string& line : lines_) columns = std::max(columns, line.size());
  const bool plain = place_ == Place::strip;
  const int margin = plain ? strip_margin : box_margin;
  box_w_ = (static_cast<int>(columns) * 8 + 2 * margin) * scale;
  box_h_ = (static_cast<int>(lines_.size()) * 10 - 2 + 2 * margin) * scale;
  box_.assign(static_cast<size_t>(box_w_) * static_cast<size_t>(box_h_), 0);
  const auto fill = [&](int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row)
      std::fill_n(&box_[static_cast<size_t>(row * box_w_ + x)], w, colour);
  };
  if (!plain) {
    fill(0, 0, box_w_, scale, frame);
    fill(0, box_h_ - scale, box_w_, scale, frame);
    fill(0, 0, scale, box_h_, frame);
    fill(box_w_ - scale, 0, scale, box_h_, frame);
  }
  for (size_t row = 0; row < lines_.size(); ++row) {
    const std::string& line = lines_[row];
    const int left =
        margin + (align_ == Align::left ? 0 : static_cast<int>(columns - line.size()) * 4);
    const int top = margin + static_cast<int>(row) * 10;
    for (size_t c = 0; c < line.size(); ++c) {
      const Glyph8x8& glyph = overlay_glyph(line[c]);
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx)
          if (glyph[static_cast<size_t>(gy)] & (0x80 >> gx))
            fill((left + static_cast<int>(c) * 8 + gx) * scale, (top + gy) * scale, scale, scale,
                 ink);
    }
  }
}

void Overlay::build_if_stale(int scale) {
  if (box_version_ != version_ || box_scale_ != scale) {
    build(scale);
    box_version_ = version_;
    box_scale_ = scale;
  }
}

Rect Overlay::place(const Rect& picture) {
  if (lines_.empty() || picture.w <= 0) return Rect{};
  const int scale = std::max(1, picture.w / 320);
  build_if_stale(scale);
  Rect at{picture.x + (picture.w - box_w_) / 2, picture.y + (picture.h - box_h_) / 2, box_w_,
          box_h_};
  if (place_ == Place::bottom) at.y = picture.y + picture.h - box_h_ - 2 * scale;
  return at;
}

void Overlay::copy_into(const Canvas& canvas, const Rect& at, const Rect& within) {
  const Rect part = intersect(intersect(at, within), canvas.area);
  for (int y = part.y; y < part.y + part.h; ++y)
    std::memcpy(canvas.pixels + static_cast<size_t>((y - canvas.area.y) * canvas.pitch + part.x -
                                                    canvas.area.x),
                &box_[static_cast<size_t>((y - at.y) * box_w_ + part.x - at.x)],
                static_cast<size_t>(part.w) * sizeof(uint32_t));
}

void Overlay::compose(const Canvas& canvas, const Rect& picture) {
  const Rect at = place(picture);
  if (at.w == 0) return;
  copy_into(canvas, at, picture);
}

void Overlay::compose_in_strip(const Canvas& canvas, const Rect& strip, int scale) {
  if (lines_.empty() || strip.w <= 0 || strip.h <= 0) return;
  build_if_stale(scale);
  copy_into(
      canvas,
      Rect{strip.x + (strip.w - box_w_) / 2, strip.y + (strip.h - box_h_) / 2, box_w_, box_h_},
      strip);
}
