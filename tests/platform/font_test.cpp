/*
 * Checks the 8 by 8 font through `glyph_of` in two ways. Glyph bits are turned into text and
 * compared with drawn letters, which ties character codes to shapes. A flood fill run from outside
 * the cell counts the background it cannot reach, which shows whether a letter's loops hold.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/font8x8.h"

namespace {

// Eight lines of '#' and '.', top first.
std::string picture_of(char c) {
  std::string text;
  for (const uint8_t bits : glyph_of(c)) {
    for (int x = 0; x < 8; ++x) text += (bits >> (7 - x)) & 1 ? '#' : '.';
    text += '\n';
  }
  return text;
}

// Background pixels of the glyph that a 4-connected fill started outside the
// cell cannot reach.
int enclosed_pixels(char c) {
  const Glyph8x8& glyph = glyph_of(c);
  constexpr int size = 10;  // the cell and a one-pixel margin
  // The glyph sits at 1 to 8 in a grid of 0 to 9, so x = 1 is bit 7, the leftmost pixel. The range
  // test must come first: in the margin the index or the shift count could be negative.
  auto ink = [&](int x, int y) {
    return x >= 1 && x <= 8 && y >= 1 && y <= 8 && ((glyph[y - 1] >> (8 - x)) & 1);
  };
  std::vector<bool> reached(size_t{size} * size, false);
  std::vector<std::pair<int, int>> todo{{0, 0}};
  // The margin never holds ink, so from this corner the fill can go right round the cell and enter
  // by any open side.
  reached[0] = true;
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    const std::pair<int, int> next[] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
    for (const auto& [nx, ny] : next) {
      if (nx < 0 || nx >= size || ny < 0 || ny >= size || ink(nx, ny)) continue;
      if (reached[ny * size + nx]) continue;
      reached[ny * size + nx] = true;
      todo.push_back({nx, ny});
    }
  }
  int enclosed = 0;
  for (int y = 1; y <= 8; ++y) {
    for (int x = 1; x <= 8; ++x) enclosed += !ink(x, y) && !reached[y * size + x];
  }
  return enclosed;
}

// Pictures of a few letters show that character codes reach the right glyphs.
TEST(Font, CharactersMapToTheirGlyphs) {
  EXPECT_EQ(picture_of('A'),
            "..##....\n"
            ".####...\n"
            "##..##..\n"
            "##..##..\n"
            "######..\n"
            "##..##..\n"
            "##..##..\n"
            "........\n");
  EXPECT_EQ(picture_of('o'),
            "........\n"
            "........\n"
            ".####...\n"
            "##..##..\n"
            "##..##..\n"
            "##..##..\n"
            ".####...\n"
            "........\n");
  EXPECT_EQ(picture_of('e'),
            "........\n"
            "........\n"
            ".####...\n"
            "##..##..\n"
            "######..\n"
            "##......\n"
            ".####...\n"
            "........\n");
  EXPECT_EQ(picture_of('1'),
            "..##....\n"
            ".###....\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "..##....\n"
            "######..\n"
            "........\n");
}

// The menu flood-fills around its text: the loops of these letters must hold.
TEST(Font, LoopsStayClosedUnderFourConnectedFill) {
  // 'o' has three rows with two enclosed pixels, hence 6. 'e' has one above its bar, hence 2; the
  // row below it is open on the right.
  const struct {
    char c;
    int enclosed;
  } cases[] = {{'o', 6}, {'e', 2},  {'a', 2}, {'d', 4}, {'g', 4}, {'O', 11},
               {'A', 4}, {'0', 14}, {'B', 8}, {'l', 0}, {'x', 0}};
  for (const auto& c : cases) EXPECT_EQ(enclosed_pixels(c.c), c.enclosed) << c.c;
}

TEST(Font, CharactersOutsidePrintableAsciiAreBlank) {
  const Glyph8x8 blank{};
  // '\xb0' is negative where char is signed. The cast prints a code, not a control character.
  for (const char c : {'\0', '\t', '\x1f', '\x7f', '\xb0'}) EXPECT_EQ(glyph_of(c), blank) << int(c);
  EXPECT_EQ(glyph_of(' '), blank);
  EXPECT_NE(glyph_of('~'), blank);
  EXPECT_NE(glyph_of('!'), blank);
}

}  // namespace
