// The IBM PC 8x8 character font, printable ASCII only.
#pragma once
#include <array>
#include <cstdint>

constexpr int font_first_char = 32;
constexpr int font_last_char = 126;

// Eight rows, top first; bit 7 is the leftmost pixel.
using Glyph8x8 = std::array<uint8_t, 8>;

// The glyph of a printable ASCII character; any other character is blank.
const Glyph8x8& glyph_of(char c);
