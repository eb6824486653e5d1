// Whether a remembered window place can still be seen: screens come and go
// between runs (a monitor unplugged, a resolution changed).
#pragma once
#include <SDL.h>

#include <vector>

// True when one of `screens` shows at least half the window's width and half
// its height, enough to see it and take it by its title bar.
bool shows_on_a_screen(const SDL_Rect& window, const std::vector<SDL_Rect>& screens);

// The bounds of every screen SDL knows.
std::vector<SDL_Rect> screen_bounds();
