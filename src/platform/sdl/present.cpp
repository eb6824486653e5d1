/*
 * Brings the window up to date with the Screen. Each present asks the sink for the window's size,
 * updates the picture to learn which bands changed, scales those bands into canvases the sink
 * opens, lays the overlay's text on top, and ends by having the sink show the result. A new
 * surface, mode, size, scaling or overlay text turns this into a full redraw. The sink here draws
 * on SDL's window surface.
 */
#include "platform/sdl/present.h"

#include <algorithm>

namespace {

// The window's own surface: drawn into in place when it is 32-bit xRGB, else
// through a staging buffer and converted.
class SurfaceSink : public PictureSink {
 public:
  explicit SurfaceSink(SDL_Window* window) : window_(window) {}

  bool begin(int& width, int& height, bool& fresh) override {
    // Asked for at every present, because SDL replaces the surface when the window is resized and
    // the old pointer is then no longer valid.
    surface_ = SDL_GetWindowSurface(window_);
    // One byte a pixel would mean a palette, which is not handled.
    if (surface_ == nullptr || surface_->format->BytesPerPixel < 2) return false;
    fresh = surface_ != last_surface_;
    last_surface_ = surface_;
    width = surface_->w;
    height = surface_->h;
    rects_.clear();
    return true;
  }

  void clear_around(const Rect&) override {
    // All of it: the picture is drawn over its part before the window shows any.
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  }

  Canvas open(const Rect& area) override {
    if (SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
    if (direct()) {
      // The canvas starts at the corner of `area`, and its pitch counts pixels where SDL's counts
      // bytes, hence the division by 4.
      auto* row = static_cast<uint8_t*>(surface_->pixels) + area.y * surface_->pitch;
      return Canvas{reinterpret_cast<uint32_t*>(row) + area.x, surface_->pitch / 4, area};
    }
    // The one staging buffer is reused, so a canvas must be closed before the next is opened.
    staging_.resize(static_cast<size_t>(area.w) * static_cast<size_t>(area.h));
    return Canvas{staging_.data(), area.w, area};
  }

  void close(const Canvas& c) override {
    const Rect& r = c.area;
    if (!direct()) {
      uint8_t* to = static_cast<uint8_t*>(surface_->pixels) + r.y * surface_->pitch +
                    r.x * surface_->format->BytesPerPixel;
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, c.pixels, c.pitch * 4,
                        surface_->format->format, to, surface_->pitch);
    } else if (surface_->format->format == SDL_PIXELFORMAT_ARGB8888) {
      // The scaled pixels are 0x00RRGGBB, which this format would read as fully transparent. Done
      // at closing, when the picture and text are both drawn.
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) c.pixels[static_cast<size_t>(y * c.pitch + x)] |= 0xFF000000u;
    }
    if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
    rects_.push_back(SDL_Rect{r.x, r.y, r.w, r.h});
  }

  void end(bool everything) override {
    // The black borders are not among the rectangles, so a full redraw has to update the whole
    // window.
    if (everything)
      SDL_UpdateWindowSurface(window_);
    else if (!rects_.empty())
      SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  }

 private:
  bool direct() const {
    return surface_->format->format == SDL_PIXELFORMAT_RGB888 ||
           surface_->format->format == SDL_PIXELFORMAT_ARGB8888;
  }

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  SDL_Surface* last_surface_ = nullptr;
  std::vector<uint32_t> staging_;
  std::vector<SDL_Rect> rects_;
};

}  // namespace

std::unique_ptr<PictureSink> make_surface_sink(SDL_Window* window) {
  return std::make_unique<SurfaceSink>(window);
}

bool Presenter::present(Screen& s, bool everything) {
  int width = 0, height = 0;
  bool fresh = false;
  // Leaving here or just below, before the picture's update, keeps the Screen's marks, so what was
  // drawn meanwhile is still found by a later present.
  if (!sink_->begin(width, height, fresh)) return false;
  const Rect picture = picture_area(width, height);
  if (picture.w <= 0 || picture.h <= 0) return false;
  const Rect strip = strip_area(picture, width, height);
  bands_.clear();
  // Called even when everything is to be drawn, since it also brings the picture's own copy up to
  // date.
  if (picture_.update(s, bands_)) everything = true;
  const int source_w = picture_.width(), source_h = picture_.height();
  const bool nearest = scaling_ == Scaling::nearest;
  if (!scaler_.configured_for(source_w, source_h, picture.w, picture.h) ||
      nearest != configured_nearest_) {
    scaler_.configure(source_w, source_h, picture.w, picture.h, nearest);
    configured_nearest_ = nearest;
    everything = true;
  }
  if (fresh) everything = true;
  if (overlay_ != nullptr && overlay_->version() != overlay_version_) {
    overlay_version_ = overlay_->version();
    everything = true;  // what the last text covered shows again
  }
  if (everything) {
    // One band for the whole source replaces those found, which would only draw parts of it twice.
    bands_.clear();
    bands_.push_back(Band{0, 0, source_w, source_h});
    sink_->clear_around(picture);
  }
  for (const Band& b : bands_) {
    // A band is in source pixels and the result in scaled ones counted from the picture's corner,
    // so the picture's place is added.
    const Rect r = scaler_.reach(b.x0, b.y0, b.x1, b.y1);
    if (r.w > 0) draw_area(picture, Rect{picture.x + r.x, picture.y + r.y, r.w, r.h});
  }
  // After the clearing above, which may have blackened the strip. New strip text alone redraws the
  // strip and leaves the picture be.
  if (strip_ != nullptr && (everything || strip_->version() != strip_version_)) {
    strip_version_ = strip_->version();
    draw_strip(strip, overlay_scale(picture));
  }
  sink_->end(everything);
  return true;
}

Rect Presenter::picture_area(int width, int height) const {
  int room = height;
  if (strip_ != nullptr) {
    // The scale is the largest at which a 320x240 picture and the strip both fit: a width of 1000
    // allows 1000 / 320 = 3, and the height may lower it. A tiny window still gets scale 1 and at
    // least one row of room.
    const int scale = std::max(1, std::min(width / 320, height / (240 + strip_rows)));
    room = std::max(1, height - strip_rows * scale);
  }
  Rect picture =
      scaling_ == Scaling::whole ? fit_whole_steps(width, room) : fit_four_by_three(width, room);
  return picture;
}

Rect Presenter::strip_area(const Rect& picture, int width, int height) const {
  if (strip_ == nullptr) return Rect{};
  const int top = std::max(0, picture.y + picture.h);
  return Rect{0, top, width, std::max(0, height - top)};
}

void Presenter::draw_strip(const Rect& strip, int scale) {
  Rect area = strip;
  // The sink may open fewer rows than asked, so the loop goes on below what it got; a canvas with
  // no rows would keep it here forever.
  while (area.h > 0) {
    const Canvas c = sink_->open(area);
    const Rect& at = c.area;
    for (int y = 0; y < at.h; ++y)
      std::fill_n(c.pixels + static_cast<size_t>(y) * static_cast<size_t>(c.pitch), at.w, 0u);
    // The text is placed by the whole strip, not by this piece, so it lines up across pieces. Its
    // height is strip_rows * scale even if the strip is taller; the rest stays black.
    strip_->compose_in_strip(c, Rect{strip.x, strip.y, strip.w, strip_rows * scale}, scale);
    sink_->close(c);
    area.y += at.h;
    area.h -= at.h;
  }
}

void Presenter::draw_area(const Rect& picture, Rect area) {
  while (area.h > 0) {
    const Canvas c = sink_->open(area);
    const Rect& at = c.area;
    // The scaler counts from the picture's corner, the canvas from the window's.
    scaler_.draw_area(picture_, Rect{at.x - picture.x, at.y - picture.y, at.w, at.h}, c.pixels,
                      c.pitch);
    // Over the fresh pixels and before closing, so the window is not handed a piece without its
    // text.
    if (overlay_ != nullptr) overlay_->compose(c, picture);
    sink_->close(c);
    area.y += at.h;
    area.h -= at.h;
  }
}
