// Shows the Screen in the window: what changed since the last present, scaled
// sharp-bilinear into the largest 4:3 area that fits, black bars around it.
// Drawn in software into the window's own surface, so a present never waits
// for the display's refresh.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/screen.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/scaler.h"

class Presenter {
 public:
  explicit Presenter(SDL_Window* window) : window_(window) {}
  // Draws and shows what changed; everything when `everything` (the surface
  // was replaced, resized or exposed). False when the window has no surface.
  bool present(const Screen& s, bool everything);
  // Text drawn over the picture at every present; a change redraws everything.
  void set_overlay(Overlay* overlay) { overlay_ = overlay; }

 private:
  // Source rows that changed since the last present, as bands with the
  // columns that changed in them.
  struct Band {
    int x0, y0, x1, y1;
  };
  void find_changes(std::vector<Band>& bands) const;
  void draw_bands(SDL_Surface* surface, const Rect& picture, const std::vector<Band>& bands);

  SDL_Window* window_;
  Overlay* overlay_ = nullptr;
  uint64_t overlay_version_ = 0;
  SDL_Surface* last_surface_ = nullptr;
  Picture32 source_, shown_;
  SharpScaler scaler_;
  std::vector<uint32_t> staging_;  // for surfaces that are not 32-bit xRGB
  std::vector<SDL_Rect> rects_;
};
