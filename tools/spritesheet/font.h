// A small 5 x 9 font for the labels of the contact sheet: lower-case letters,
// digits and a little punctuation. Rows 0..6 stand on the base line, 7..8 hang.
#pragma once

constexpr int glyph_width = 5;
constexpr int glyph_height = 9;

// The glyph's rows as '.' and 'X', or nullptr for a character it lacks.
const char* const* glyph_rows(char c);
