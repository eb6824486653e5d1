// The window's own icon: the player, as the desktop icons show him.
#pragma once
#include <SDL.h>

// Sets the icon from the installed (or source tree's) 64x64 desktop icon; a
// missing icon leaves the window manager's default.
void set_window_icon(SDL_Window* window);
