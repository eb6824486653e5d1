// A remembered place the screens of today no longer show is not used.
#include "platform/sdl/window_place.h"

#include <gtest/gtest.h>

TEST(WindowPlace, APlaceIsUsedOnlyWhereAScreenShowsEnoughOfTheWindow) {
  const std::vector<SDL_Rect> two{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    SDL_Rect window;
    bool shows;
  };
  const Case cases[] = {
      {{100, 100, 960, 720}, true},    {{2000, 100, 960, 720}, true},  // on the second screen
      {{5000, 100, 960, 720}, false},                                  // right of both
      {{3120, 1000, 960, 720}, false},                                 // a corner of 80x24 showing
      {{-480, 100, 960, 720}, true},  // half of it off the left edge
      {{-600, 100, 960, 720}, false},  {{100, -2000, 960, 720}, false},
      {{1500, 100, 960, 720}, true},  // across both, more than half on the second
  };
  for (const Case& c : cases)
    EXPECT_EQ(shows_on_a_screen(c.window, two), c.shows)
        << c.window.x << "," << c.window.y << " " << c.window.w << "x" << c.window.h;
  EXPECT_FALSE(shows_on_a_screen({0, 0, 640, 480}, {})) << "no screen known shows nothing";
}
