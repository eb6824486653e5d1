// What the display shows of the Screen, as 0x00RRGGBB pixels: the graphics mode
// through its palette (320x200), the text mode drawn with the 8x8 font in the
// sixteen text colours (640x200, the 4:3 shape of a real text screen), the
// hires mode black.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/screen.h"

struct Picture32 {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
};

// A 6-bit palette colour as 8-bit 0x00RRGGBB, as the screenshot writes it.
uint32_t rgb_of(Rgb6 colour);
// The colour of text colour 0..15 (16..31 blink: shown steady).
uint32_t text_rgb(uint8_t colour);

void render_screen(const Screen& s, Picture32& out);
