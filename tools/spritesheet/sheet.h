// The sheet image composed from the art, and its bytes as the game reads them.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "layout.h"
#include "sources.h"

struct SheetImage {
  std::array<Colour, 16> colours;
  std::vector<uint8_t> pixels;  // sheet_width x sheet_height, top row first
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * sheet_width + x)]; }
};

// Places every sprite of the layout. Throws std::runtime_error when a sprite is
// missing, given twice, of the wrong size, or disagrees with a neighbour on a
// pixel they share.
SheetImage compose_sheet(const ArtSources& sources);

// A 4-bit uncompressed BMP: 40-byte information header, 16-entry colour table,
// rows bottom-up.
std::string encode_bmp(const SheetImage& sheet);

// The display's 6-bit component as an 8-bit byte that divides back to it by 4.
inline uint8_t to_byte(uint8_t component) {
  return static_cast<uint8_t>(component * 4 + component / 16);
}
