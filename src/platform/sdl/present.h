// Shows the Screen in the window: what changed since the last present, scaled
// sharp-bilinear into the largest 4:3 area that fits, black bars around it,
// with a strip under it for the window's own lines when one is set.
// Drawn in software, so a present never waits for the display's refresh; the
// pixels go to a sink: the window's own SDL surface, or straight to the X
// server (x_picture.h).
#pragma once
#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/screen.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/picture.h"
#include "platform/sdl/picture_sink.h"
#include "platform/sdl/scaler.h"
#include "platform/window_settings.h"

// The strip under the picture for the window's own lines, in picture pixels:
// two lines of the 8x8 font.
constexpr int strip_rows = 24;

// The window's SDL surface.
std::unique_ptr<PictureSink> make_surface_sink(SDL_Window* window);

class Presenter {
 public:
  explicit Presenter(SDL_Window* window) : sink_(make_surface_sink(window)) {}
  explicit Presenter(std::unique_ptr<PictureSink> sink) : sink_(std::move(sink)) {}
  // Draws and shows what the Screen marks as drawn on since the last present
  // (and takes the marks); everything when `everything` (the surface was
  // replaced, resized or exposed). False when the window has no surface.
  bool present(Screen& s, bool everything);
  // What came since may not show on the display's socket (picture_sink.h).
  bool hides_input() const { return sink_->hides_input(); }
  // Text drawn over the picture; a change redraws everything.
  void set_overlay(Overlay* overlay) { overlay_ = overlay; }
  // How the picture is enlarged (the settings file's scaling).
  void set_scaling(Scaling scaling) { scaling_ = scaling; }
  // Lines under the picture, in a strip of the window kept for them, so that
  // they never cover the game; a change redraws only the strip.
  void set_strip(Overlay* strip) { strip_ = strip; }
  // Where the picture and the strip go in a window of this size.
  Rect picture_area(int width, int height) const;
  Rect strip_area(const Rect& picture, int width, int height) const;

 private:
  // Scales `area` of the picture (window coordinates, inside `picture`) into
  // the sink, canvas by canvas, with the overlay on top.
  void draw_area(const Rect& picture, Rect area);
  void draw_strip(const Rect& strip, int scale);

  std::unique_ptr<PictureSink> sink_;
  Overlay* overlay_ = nullptr;
  Scaling scaling_ = Scaling::sharp;
  bool configured_nearest_ = false;
  uint64_t overlay_version_ = 0;
  Overlay* strip_ = nullptr;
  uint64_t strip_version_ = 0;
  ScreenPicture picture_;
  SharpScaler scaler_;
  std::vector<Band> bands_;
};
