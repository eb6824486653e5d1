// Text over the picture, on SDL's off-screen driver: drawn at the picture's
// scale in the middle of it, and gone again, picture restored, when cleared.
#include "platform/sdl/overlay.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/overlay_text.h"
#include "platform/sdl/present.h"
#include "support/run_support.h"

namespace {

// Shows text through an Overlay attached to a Presenter, then reads the window surface back and
// measures where the coloured pixels fell. The fixture makes the picture one flat blue, so that
// each pixel can be told apart as picture, ink or box. A change made with show is looked for only
// after the next present. The OverlayText tests need no window: they check the wording, column
// layout and line lengths of the texts themselves.
constexpr uint32_t ink = 0xFFFF55;

// The 960x720 window holds the 320x200 picture with no bars: a picture pixel is 3 window pixels
// wide and 3.6 tall, while a font pixel is 3 by 3. Most bounds in the tests are therefore written
// as font pixels times 3.
class OverlayOnWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Without acceleration the window surface is plain memory that the tests can read.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("test", 0, 0, 960, 720, 0);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    screen_.display_mode = DisplayMode::graphics;
    // Blue 42 of 63 becomes 0xAA in 8 bits, the 0x0000AA that ink_bounds counts as picture. The
    // screen's pixels are left at colour 0, so this one entry colours all of it.
    screen_.palette[0] = Rgb6{0, 0, 42};
  }
  void TearDown() override {
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    SDL_Quit();
  }
  // The rectangle of ink pixels on the window surface (w 0: none), and the
  // pixels that are neither ink, the box's black nor its frame.
  SDL_Rect ink_bounds(int& picture_pixels, int from_row = 0, int to_row = 1 << 30) const {
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    // The bounds start inside out, so the first ink pixel sets all four, and x1 stays at -1 only
    // if there is none.
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    picture_pixels = 0;
    for (int y = std::max(0, from_row); y < std::min(s->h, to_row); ++y)
      for (int x = 0; x < s->w; ++x) {
        // The pitch is in bytes and a pixel takes four, hence the division. The mask drops the top
        // byte, which holds no colour.
        const uint32_t p =
            static_cast<const uint32_t*>(s->pixels)[static_cast<size_t>(y * s->pitch / 4 + x)] &
            0xFFFFFFu;
        if (p == 0x0000AA) ++picture_pixels;
        if (p != ink) continue;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
    // Both ends are inside the rectangle, so ink from column 3 to column 7 is 5 wide.
    return x1 < 0 ? SDL_Rect{} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }

  SDL_Window* window_ = nullptr;
  Screen screen_;
};

}  // namespace

TEST_F(OverlayOnWindow, TextShowsAtThePicturesScaleAndGoesAgain) {
  Presenter presenter(window_);
  Overlay overlay;
  presenter.set_overlay(&overlay);
  ASSERT_TRUE(presenter.present(screen_, true));
  int picture = 0;
  EXPECT_EQ(ink_bounds(picture).w, 0);
  const int whole_picture = picture;
  EXPECT_EQ(whole_picture, 960 * 720);

  overlay.show({"PAUSED"});
  // Nothing in the screen was touched, so the presenter has to notice the new text by itself.
  ASSERT_TRUE(presenter.present(screen_, false));
  const SDL_Rect text = ink_bounds(picture);
  // Six letters of the 8x8 font, three window pixels to a font pixel, in the middle.
  EXPECT_GT(text.w, 5 * 8 * 3);
  // Six cells are 144 window pixels. The ink may be a little narrower, as letters leave blank
  // columns at the edges of their cells, and the 12 pixels of slack around the centre allow for
  // the same.
  EXPECT_LE(text.w, 6 * 8 * 3);
  EXPECT_LE(text.h, 8 * 3);
  EXPECT_EQ(text.w % 3, 0);
  EXPECT_NEAR(text.x + text.w / 2, 480, 12);
  EXPECT_NEAR(text.y + text.h / 2, 360, 12);
  EXPECT_LT(picture, whole_picture);
  // The box may hide at most 16000 pixels of the picture.
  EXPECT_GT(picture, whole_picture - 200 * 80);  // a small box, the rest untouched

  // An empty list takes the text away.
  overlay.show({});
  ASSERT_TRUE(presenter.present(screen_, false));
  EXPECT_EQ(ink_bounds(picture).w, 0);
  EXPECT_EQ(picture, whole_picture) << "the picture under the box is back";
}

// The same words in another place are drawn again there: a hint at the foot
// of the picture, then centred.
TEST_F(OverlayOnWindow, TheSameWordsMovedAreDrawnAgain) {
  Presenter presenter(window_);
  Overlay overlay;
  presenter.set_overlay(&overlay);
  overlay.show({"REPLAY"}, Overlay::Place::bottom);
  ASSERT_TRUE(presenter.present(screen_, true));
  int picture = 0;
  const SDL_Rect text = ink_bounds(picture);
  ASSERT_GT(text.w, 0);
  EXPECT_GT(text.y, 720 - 8 * 3 - 12 * 3);
  EXPECT_LT(text.y + text.h, 720);

  overlay.show({"REPLAY"});  // the same words, now centred: drawn again
  ASSERT_TRUE(presenter.present(screen_, false));
  EXPECT_NEAR(ink_bounds(picture).x + text.w / 2, 480, 12);
  EXPECT_NEAR(ink_bounds(picture).y + text.h / 2, 360, 12);
}

// The window's own lines (the replay's mark, a note) go in a strip under the
// picture: the picture makes room for it, and no pixel of the game is covered,
// while what stops the game (a pause) still shows over it.
TEST_F(OverlayOnWindow, TheStripsLinesStayUnderThePicture) {
  Presenter presenter(window_);
  Overlay overlay, strip;
  presenter.set_overlay(&overlay);
  presenter.set_strip(&strip);
  // 720 rows hold a picture at twice 240 and the strip at twice 24: the
  // picture has the rest, 672 rows, 896 columns.
  const Rect picture = presenter.picture_area(960, 720);
  EXPECT_EQ(picture, (Rect{32, 0, 896, 672}));
  strip.show({"REPLAY x1 0:05 (tick 108)", "Saved flumb.png"}, Overlay::Place::strip);
  ASSERT_TRUE(presenter.present(screen_, true));
  int shown = 0;
  const SDL_Rect text = ink_bounds(shown);
  ASSERT_GT(text.w, 0);
  EXPECT_GE(text.y, 672) << "under the picture";
  EXPECT_LE(text.y + text.h, 720);
  EXPECT_NEAR(text.x + text.w / 2, 480, 12);
  EXPECT_EQ(shown, 896 * 672) << "every pixel of the picture shows";

  strip.show({"REPLAY x1 0:06 (tick 127)"}, Overlay::Place::strip);
  ASSERT_TRUE(presenter.present(screen_, false));
  EXPECT_LT(ink_bounds(shown).h, text.h) << "the strip drawn again with one line";
  EXPECT_EQ(shown, 896 * 672);

  overlay.show(paused_lines());
  ASSERT_TRUE(presenter.present(screen_, false));
  EXPECT_GT(ink_bounds(shown, 0, 672).w, 0) << "a pause shows over the picture";
}

// The help's rows line up, the lines of a list start at one left edge, and a
// hint over the farewell's text screen sits at the foot of the picture.
TEST_F(OverlayOnWindow, ListsStartAtOneEdgeAndAHintSitsAtTheFoot) {
  Presenter presenter(window_);
  Overlay overlay;
  presenter.set_overlay(&overlay);
  overlay.show({"I", "WWWWWWWWWWWW"}, Overlay::Place::centre, Overlay::Align::left);
  ASSERT_TRUE(presenter.present(screen_, true));
  int picture = 0;
  const SDL_Rect both = ink_bounds(picture);
  // Limits the search to the height of one font cell from the topmost ink, so that only the first
  // line is measured.
  const SDL_Rect first = ink_bounds(picture, both.y, both.y + 8 * 3);
  EXPECT_LT(first.x - both.x, 8 * 3) << "the short line starts where the long one does";

  overlay.show({"Any key closes the window"}, Overlay::Place::bottom);
  ASSERT_TRUE(presenter.present(screen_, false));
  const SDL_Rect hint = ink_bounds(picture);
  // Below row 660, within the last twenty font pixels of the picture.
  EXPECT_GT(hint.y, 720 - 20 * 3);
  EXPECT_NEAR(hint.x + hint.w / 2, 480, 12);

  overlay.show({std::string(1, overlay_dot)});
  ASSERT_TRUE(presenter.present(screen_, false));
  const SDL_Rect dot = ink_bounds(picture);
  EXPECT_EQ(dot.w, 2 * 3) << "the middle dot has a glyph of its own";
  EXPECT_NEAR(dot.y + dot.h / 2, 360, 6);
}
