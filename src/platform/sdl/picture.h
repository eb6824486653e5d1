// What the display shows of the Screen, as 0x00RRGGBB pixels: the graphics mode
// through its palette (320x200), the text mode drawn with the 8x8 font in the
// sixteen text colours (640x200, the 4:3 shape of a real text screen), the
// hires mode black.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/scaler.h"
#include "platform/touched_rows.h"

struct Picture32 {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// A 6-bit palette colour as 8-bit 0x00RRGGBB, as the screenshot writes it.
uint32_t rgb_of(Rgb6 colour);
// The colour of text colour 0..15 (16..31 blink: shown steady).
uint32_t text_rgb(uint8_t colour);

void render_screen(const Screen& s, Picture32& out);

// A rectangle of the picture: columns [x0, x1), rows [y0, y1).
struct Band {
  int x0, y0, x1, y1;
  bool operator==(const Band&) const = default;
};

// The picture of the Screen kept up to date from what the Screen marks as
// drawn on: only that much is compared with what it was, so that only what
// really changed is scaled and shown. It keeps what the Screen held, a byte a
// pixel or a character a cell, and gives the scaler its colours a row at a time.
class ScreenPicture : public SourceRows {
 public:
  // Brings the picture up to date with s and clears what s marked. Returns
  // true when the picture is new as a whole (its size or mode changed);
  // otherwise appends the bands that changed, in row order.
  bool update(Screen& s, std::vector<Band>& changed);
  int width() const;
  int height() const;
  const uint32_t* row(int y, int x0, int x1) override;

 private:
  // Every row again, compared by colour (the palette may have changed).
  void update_all_rows(const Screen& s, std::vector<Band>& changed);
  // The touched spans, compared by palette index first.
  void update_touched(const Screen& s, std::vector<Band>& changed);
  // The cells whose character or colour changed.
  void update_text(const Screen& s, std::vector<Band>& changed);

  std::optional<DisplayMode> mode_;
  std::array<uint32_t, 256> colours_{};
  // In the graphics mode, the palette indices the picture shows.
  ShownIndices indices_{};
  // In the text mode, the characters and colours it shows.
  std::array<char, text_mode_columns * text_rows> chars_{};
  std::array<uint8_t, text_mode_columns * text_rows> text_colours_{};
  std::array<uint32_t, text_mode_columns * 8> row_{};  // the widest row
};
