/*
 * Measures a window's rectangle against display bounds, which are asked of SDL afresh at each
 * call.
 */
#include "platform/sdl/window_place.h"

bool shows_on_a_screen(const SDL_Rect& window, const std::vector<SDL_Rect>& screens) {
  for (const SDL_Rect& screen : screens) {
    SDL_Rect seen{};
    // Overlaps are not added up: an 800x600 window needs 400x300 on a single screen.
    if (SDL_IntersectRect(&window, &screen, &seen) == SDL_TRUE && 2 * seen.w >= window.w &&
        2 * seen.h >= window.h)
      return true;
  }
  return false;
}

std::vector<SDL_Rect> screen_bounds() {
  std::vector<SDL_Rect> screens;
  const int count = SDL_GetNumVideoDisplays();
  for (int i = 0; i < count; ++i) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(i, &bounds) == 0) screens.push_back(bounds);
  }
  return screens;
}
