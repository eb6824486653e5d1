// Text over the window's picture: a pause line, the help, a short message.
// Drawn by the presenter on the scaled window in the game's 8x8 font at the
// picture's scale, never into the game's screen, so no screenshot, trace or
// replay sees it. Where it goes is the overlay's layout
// (platform/overlay_layout.h); this draws it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/overlay_content.h"
#include "platform/overlay_layout.h"
#include "platform/sdl/scaler.h"

class Overlay {
 public:
  // The lines to show in a dark box, centred or at the foot of the picture
  // (over a text screen whose words are at the top); none shows nothing. Each
  // line is centred in the box, or all start at its left for columns.
  // `strip`: plain lines, for a strip of the window under the picture.
  using Place = OverlayPlace;
  using Align = OverlayAlign;
  void show(std::vector<std::string> lines, Place place = Place::centre,
            Align align = Align::centre);
  bool empty() const { return words_.lines.empty(); }
  const std::vector<std::string>& lines() const { return words_.lines; }
  // Moves on whenever the lines change.
  uint64_t version() const { return version_; }
  // Where the box goes over `picture` (w 0 when there is nothing to show).
  Rect place(const Rect& picture);
  // Draws the part of the box that falls in the canvas.
  void compose(const Canvas& canvas, const Rect& picture);
  // The same for lines in a strip of their own: centred in `strip`, at the
  // picture's `scale`, and drawn within the strip only.
  void compose_in_strip(const Canvas& canvas, const Rect& strip, int scale);

 private:
  void build(int scale);
  void build_if_stale(int scale);
  void copy_into(const Canvas& canvas, const Rect& at, const Rect& within);

  OverlayWords words_;
  uint64_t version_ = 0;
  OverlayBox box_;                // laid out at the last scale
  std::vector<uint32_t> pixels_;  // the box drawn, 0x00RRGGBB
  uint64_t box_version_ = ~uint64_t{0};
};
