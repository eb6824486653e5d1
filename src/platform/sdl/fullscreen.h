// Fullscreen and back, through the window manager where there is one, else
// by hand; and the window's windowed place, even in fullscreen, for the next
// start to open it where it was.
#pragma once
#include <SDL.h>

#include "platform/window_settings.h"

class Fullscreen {
 public:
  void toggle(SDL_Window* window);
  WindowPlace windowed_place(SDL_Window* window) const;

 private:
  void cover_display(SDL_Window* window, bool cover);

  bool covering_display_ = false;  // fullscreen by hand, with no window manager
  SDL_Rect windowed_{};            // where the window was before fullscreen
};
