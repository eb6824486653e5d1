// The presenter on SDL's off-screen driver: what lands in the window surface.
#include "platform/sdl/present.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Presents screens to windows of several sizes and reads the surface back, to check where each
// source pixel lands and that partial redraws match full ones. A test opens its window first, then
// builds a Presenter on it and presents a screen, and at reads the result. The hints in SetUp have
// to come before SDL_Init, which chooses the driver.
class OffscreenWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // The window is kept in the member so that TearDown can destroy it, which allows one open per
  // test. The surface belongs to the window and must not be freed; null means that either step
  // failed.
  SDL_Surface* open(int w, int h) {
    window = SDL_CreateWindow("test", 0, 0, w, h, 0);
    return window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  }
  static uint32_t at(SDL_Surface* s, int x, int y) {
    return static_cast<const uint32_t*>(s->pixels)[static_cast<size_t>(y * s->pitch / 4 + x)] &
           0xFFFFFFu;
  }
  SDL_Window* window = nullptr;
};

// All 256 palette entries differ, since red and green together identify the index, so a pixel in
// the wrong place shows as a wrong colour. The fixed seed gives the same picture on each run.
Screen graphics_screen() {
  Screen s;
  s.display_mode = DisplayMode::graphics;
  for (int i = 0; i < 256; ++i)
    s.palette[static_cast<size_t>(i)] =
        Rgb6{static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i / 4) % 64), 21};
  std::mt19937 rng(3);
  for (uint8_t& p : s.pixels) p = static_cast<uint8_t>(rng() % 256);
  return s;
}

}  // namespace

TEST_F(OffscreenWindow, EveryPixelShowsAtItsPlaceWithBlackBarsAround) {
  SDL_Surface* surface = open(1200, 720);  // 960x720 picture, 120-pixel bars
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  Screen s = graphics_screen();
  Presenter presenter(window);
  ASSERT_TRUE(presenter.present(s, true));
  Picture32 expected;
  render_screen(s, expected);
  // The steps of 7 and 5 sample the picture. Source row 7 covers window rows 25.2 to 28.8 and is
  // read at 7 * 36 / 10 + 1 = 26; column 5 is read at 120 + 15 + 1 = 136.
  for (int y = 0; y < 200; y += 7)
    for (int x = 0; x < 320; x += 5) {
      // The middle of each source pixel's area: three columns wide, 3.6 rows tall.
      const int ox = 120 + x * 3 + 1, oy = y * 36 / 10 + 1;
      ASSERT_EQ(at(surface, ox, oy), expected.pixels[static_cast<size_t>(y * 320 + x)])
          << x << "," << y;
    }
  // The outermost and innermost column of each bar, 0 to 119 and 1080 to 1199.
  for (int y = 0; y < 720; y += 37) {
    EXPECT_EQ(at(surface, 0, y), 0u);
    EXPECT_EQ(at(surface, 119, y), 0u);
    EXPECT_EQ(at(surface, 1080, y), 0u);
    EXPECT_EQ(at(surface, 1199, y), 0u);
  }
}

TEST_F(OffscreenWindow, ChangesAndPaletteShowAsIfDrawnAfresh) {
  SDL_Surface* surface = open(1000, 800);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  Screen s = graphics_screen();
  Presenter presenter(window);
  ASSERT_TRUE(presenter.present(s, true));
  for (int i = 0; i < 50; ++i) {
    // Spreads 50 single-pixel changes over the picture: i = 1 gives 997, which is row 3, column
    // 37. Each is reported with touch, as the presenter is not told of a write to pixels
    // otherwise.
    const int at = i * 997 % 64000;
    s.pixels[static_cast<size_t>(at)] = static_cast<uint8_t>(i);
    s.touch(at / 320, at % 320, at % 320);
  }
  ASSERT_TRUE(presenter.present(s, false));
  s.palette[3] = Rgb6{63, 0, 63};
  // A new palette colour changes what is shown wherever that index is used, though no index
  // changed, so the whole screen is marked.
  s.touch_all();
  ASSERT_TRUE(presenter.present(s, false));
  // A copy is needed because the second presenter draws over the same window surface.
  std::vector<uint32_t> shown(static_cast<size_t>(surface->w * surface->h));
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      shown[static_cast<size_t>(y * surface->w + x)] = at(surface, x, y);

  Presenter fresh(window);
  ASSERT_TRUE(fresh.present(s, true));
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x)
      ASSERT_EQ(shown[static_cast<size_t>(y * surface->w + x)], at(surface, x, y)) << x << "," << y;
}

TEST_F(OffscreenWindow, TheTextModeFillsTheSameFourByThreeArea) {
  SDL_Surface* surface = open(640, 480);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  Screen s;
  s.display_mode = DisplayMode::text;
  s.text_chars.fill('#');
  s.text_colours.fill(15);
  Presenter presenter(window);
  ASSERT_TRUE(presenter.present(s, true));
  // Counts the lit columns close to the top and bottom edges. The 200 rows of text must be
  // stretched over all 480 window rows, 2.4 each, for both to be above zero.
  int lit_top = 0, lit_bottom = 0;
  for (int x = 0; x < 640; ++x) {
    lit_top += at(surface, x, 1) != 0 || at(surface, x, 2) != 0;
    lit_bottom += at(surface, x, 477) != 0 || at(surface, x, 478) != 0;
  }
  EXPECT_GT(lit_top, 0);
  EXPECT_GT(lit_bottom, 0);
}
