#include "platform/sdl/present.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_xrgb(const SDL_Surface* s) {
  return s->format->format == SDL_PIXELFORMAT_RGB888 ||
         s->format->format == SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void Presenter::draw_bands(SDL_Surface* surface, const Rect& picture,
                           const std::vector<Band>& bands) {
  const bool direct = is_xrgb(surface);
  uint32_t* out = nullptr;
  int pitch = picture.w;
  if (direct) {
    out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                      picture.y * surface->pitch) +
          picture.x;
    pitch = surface->pitch / 4;
  } else {
    staging_.resize(static_cast<size_t>(picture.w) * static_cast<size_t>(picture.h));
    out = staging_.data();
  }
  for (const Band& b : bands) {
    const Rect r =
        scaler_.draw(picture_.picture().pixels.data(), b.x0, b.y0, b.x1, b.y1, out, pitch);
    if (r.w == 0) continue;
    uint32_t* from = out + static_cast<size_t>(r.y) * static_cast<size_t>(pitch) + r.x;
    if (!direct) {
      uint8_t* to = static_cast<uint8_t*>(surface->pixels) + (picture.y + r.y) * surface->pitch +
                    (picture.x + r.x) * surface->format->BytesPerPixel;
      SDL_ConvertPixels(r.w, r.h, SDL_PIXELFORMAT_RGB888, from, pitch * 4, surface->format->format,
                        to, surface->pitch);
    } else if (surface->format->format == SDL_PIXELFORMAT_ARGB8888) {
      for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) from[static_cast<size_t>(y * pitch + x)] |= 0xFF000000u;
    }
    rects_.push_back(SDL_Rect{picture.x + r.x, picture.y + r.y, r.w, r.h});
  }
}

bool Presenter::present(Screen& s, bool everything) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel < 2) return false;
  const Rect picture = scaling_ == Scaling::whole ? fit_whole_steps(surface->w, surface->h)
                                                  : fit_four_by_three(surface->w, surface->h);
  if (picture.w <= 0 || picture.h <= 0) return false;
  bands_.clear();
  if (picture_.update(s, bands_)) everything = true;
  const Picture32& source = picture_.picture();
  const bool nearest = scaling_ == Scaling::nearest;
  if (!scaler_.configured_for(source.width, source.height, picture.w, picture.h) ||
      nearest != configured_nearest_) {
    scaler_.configure(source.width, source.height, picture.w, picture.h, nearest);
    configured_nearest_ = nearest;
    everything = true;
  }
  if (surface != last_surface_) everything = true;
  last_surface_ = surface;
  if (overlay_ != nullptr && overlay_->version() != overlay_version_) {
    overlay_version_ = overlay_->version();
    everything = true;  // what the last text covered shows again
  }
  if (everything) {
    bands_.clear();
    bands_.push_back(Band{0, 0, source.width, source.height});
  }
  if (bands_.empty()) return true;

  rects_.clear();
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  if (everything) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  draw_bands(surface, picture, bands_);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (overlay_ != nullptr && !overlay_->empty()) {
    const SDL_Rect over = overlay_->draw(surface, picture);
    if (over.w > 0) rects_.push_back(over);
  }
  if (everything)
    SDL_UpdateWindowSurface(window_);
  else if (!rects_.empty())
    SDL_UpdateWindowSurfaceRects(window_, rects_.data(), static_cast<int>(rects_.size()));
  return true;
}
