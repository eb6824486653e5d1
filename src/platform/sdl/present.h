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
#include "platform/window_settings.h"

class Presenter {
 public:
  explicit Presenter(SDL_Window* window) : window_(window) {}
  // Draws and shows what the Screen marks as drawn on since the last present
  // (and takes the marks); everything when `everything` (the surface was
  // replaced, resized or exposed). False when the window has no surface.
  bool present(Screen& s, bool everything);
  // Text drawn over the picture at every present; a change redraws everything.
  void set_overlay(Overlay* overlay) { overlay_ = overlay; }
  // How the picture is enlarged (the settings file's scaling).
  void set_scaling(Scaling scaling) { scaling_ = scaling; }

 private:
  // Scales the bands of the picture into the surface; the rectangles drawn
  // are kept in rects_.
  void draw_bands(SDL_Surface* surface, const Rect& picture, const std::vector<Band>& bands);

  SDL_Window* window_;
  Overlay* overlay_ = nullptr;
  Scaling scaling_ = Scaling::sharp;
  bool configured_nearest_ = false;
  uint64_t overlay_version_ = 0;
  SDL_Surface* last_surface_ = nullptr;
  ScreenPicture picture_;
  SharpScaler scaler_;
  std::vector<Band> bands_;
  std::vector<uint32_t> staging_;  // for surfaces that are not 32-bit xRGB
  std::vector<SDL_Rect> rects_;
};
