// The credit letters: each within its own pixels above the menu box, drawn the
// same every time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/draw.h"
#include "platform/screen.h"
#include "shell/farewell.h"
#include "support/test_support.h"

namespace {

// Both corners belong to the box, so {20, 10, 30, 20} is 11 pixels wide and 11 high.
struct Box {
  int x1, y1, x2, y2;
};

// Letter 1 to 4, left to right.
constexpr Box letter_boxes[] = {
    {20, 10, 30, 20}, {33, 10, 37, 20}, {39, 10, 47, 20}, {50, 10, 57, 20}};

TEST(CreditLetters, EachFillsItsOwnBoxAndNothingElse) {
  start_test_platform();
  set_graphics_mode();
  // Fills the whole screen with a colour the letters do not use, so that any pixel that is no
  // longer 4 was drawn by them.
  fill_box(0, 0, 319, 199, 4);
  draw_credit_letters();

  // Starts inside out, so the first pixel of a letter sets all four sides. A letter with no pixel
  // keeps 999 and -1 and fails the comparison.
  Box seen[4] = {{999, 999, -1, -1}, {999, 999, -1, -1}, {999, 999, -1, -1}, {999, 999, -1, -1}};
  int outside = 0;
  for (int y = 0; y < screen_height; y++) {
    for (int x = 0; x < screen_width; x++) {
      const int colour = pixel_at(x, y);
      if (colour == 4) continue;
      EXPECT_EQ(colour, 14) << x << "," << y;
      int letter = -1;
      for (int i = 0; i < 4; i++) {
        // The boxes do not overlap, so at most one of them matches.
        const Box& b = letter_boxes[i];
        if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2) letter = i;
      }
      if (letter < 0) {
        outside++;
        continue;
      }
      Box& s = seen[letter];
      s = {std::min(s.x1, x), std::min(s.y1, y), std::max(s.x2, x), std::max(s.y2, y)};
    }
  }
  EXPECT_EQ(outside, 0);
  for (int i = 0; i < 4; i++) {
    const Box& b = letter_boxes[i];
    const Box& s = seen[i];
    // Equal sides mean the letter reaches each edge of its box, not merely that it stays within.
    EXPECT_EQ((std::array{s.x1, s.y1, s.x2, s.y2}), (std::array{b.x1, b.y1, b.x2, b.y2}))
        << "letter " << i + 1;
  }
}

TEST(CreditLetters, DrawingAgainChangesNoPixel) {
  start_test_platform();
  set_graphics_mode();
  fill_box(0, 0, 319, 199, 4);
  draw_credit_letters();
  const auto once = screen.pixels;
  draw_credit_letters();
  draw_credit_letters();
  EXPECT_TRUE(screen.pixels == once);
}

}  // namespace
