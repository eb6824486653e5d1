/*
 * Switches a window between its windowed place and the whole display, through SDL where a window
 * manager runs and by hand where none does. Both ways save the windowed rectangle in windowed_
 * before they enlarge the window, and windowed_place reports that rectangle while the display is
 * covered.
 */
#include "platform/sdl/fullscreen.h"

#include "platform/sdl/window_manager.h"

void Fullscreen::toggle(SDL_Window* window) {
  // A cover made by hand is also undone by hand, even if a window manager has started since.
  if (covering_display_ || !has_window_manager(window)) {
    cover_display(window, !covering_display_);
    return;
  }
  const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    read_frame_position(window, windowed_.x, windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
}

// Fullscreen by hand, for an X server without a window manager: a borderless
// window the size of its display, and back to where it was.
void Fullscreen::cover_display(SDL_Window* window, bool cover) {
  if (cover) {
    SDL_Rect bounds{};
    // Nothing has changed yet at this point, so the next toggle tries to cover again.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    SDL_GetWindowPosition(window, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    SDL_SetWindowSize(window, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window, windowed_.x, windowed_.y);
  }
  covering_display_ = cover;
  SDL_ShowCursor(cover ? SDL_DISABLE : SDL_ENABLE);
}

WindowPlace Fullscreen::windowed_place(SDL_Window* window) const {
  WindowPlace p;
  p.fullscreen =
      covering_display_ || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_Rect r = windowed_;
  if (!p.fullscreen) {
    read_frame_position(window, r.x, r.y);
    SDL_GetWindowSize(window, &r.w, &r.h);
  }
  // A rectangle without area is not passed on; p then keeps the size and position it was created
  // with.
  if (r.w > 0 && r.h > 0) {
    p.width = r.w;
    p.height = r.h;
    p.x = r.x;
    p.y = r.y;
  }
  return p;
}
