#include "platform/overlay_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The box holds the longest line and a margin round the lines, at the
// picture's scale; it goes in the middle of the picture, at its foot over a
// text screen, or in the middle of the strip.
TEST(OverlayLayout, TheBoxFitsTheLinesAtThePicturesScale) {
  const Rect picture{40, 0, 960, 720};
  struct Case {
    std::string what;
    OverlayWords words;
    Rect over, in_strip;
  };
  // PAUSED: 6 glyphs of 8 and a margin of 8 each side across, one line of 8
  // and the margins down, times 3: 192 by 72.
  const std::vector<Case> cases{
      {"centred", {{"PAUSED"}}, {424, 324, 192, 72}, {424, 664, 192, 72}},
      // Two picture pixels above the picture's foot.
      {"at the foot", {{"PAUSED"}, OverlayPlace::bottom}, {424, 642, 192, 72}, {}},
      // Lines 10 apart: (4 * 8 + 16) * 3 by (2 * 10 - 2 + 16) * 3.
      {"two lines", {{"AB", "ABCD"}}, {448, 309, 144, 102}, {}},
      // The strip's lines: no frame, a margin of 2.
      {"in the strip", {{"PAUSED"}, OverlayPlace::strip}, {}, {442, 682, 156, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OverlayBox box = lay_out_overlay(c.words, overlay_scale(picture));
    if (c.over.w > 0) {
      EXPECT_TRUE(box.framed);
      EXPECT_EQ(place_over_picture(box, c.words.place, picture), c.over);
    }
    if (c.in_strip.w > 0) {
      EXPECT_EQ(place_in_strip(box, Rect{40, 640, 960, 120}), c.in_strip);
    }
  }
}

TEST(OverlayLayout, LinesCentredOrInAColumn) {
  struct Case {
    std::string what;
    OverlayWords words;
    std::vector<LineStart> starts;
  };
  const std::vector<Case> cases{
      {"centred", {{"AB", "ABCD"}}, {{8 + 8, 8}, {8, 18}}},
      {"odd difference", {{"ABC", "ABCD"}}, {{8 + 4, 8}, {8, 18}}},
      {"a column", {{"AB", "ABCD"}, OverlayPlace::centre, OverlayAlign::left}, {{8, 8}, {8, 18}}},
      {"in the strip", {{"AB", "ABCD"}, OverlayPlace::strip}, {{2 + 8, 2}, {2, 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(lay_out_overlay(c.words, 2).lines, c.starts);
  }
}

// A picture narrower than the game's still draws the words a pixel a pixel.
TEST(OverlayLayout, TheScaleIsTheWholeStepsOfThePicture) {
  for (const auto& [width, scale] :
       std::vector<std::pair<int, int>>{{100, 1}, {320, 1}, {639, 1}, {640, 2}, {1600, 5}}) {
    SCOPED_TRACE(width);
    EXPECT_EQ(overlay_scale(Rect{0, 0, width, 1}), scale);
  }
}
