#include "platform/sdl/overlay.h"

#include <algorithm>

#include "platform/font8x8.h"

namespace {
constexpr int margin = 8;  // picture pixels around the text
}  // namespace

Overlay::~Overlay() {
  if (box_ != nullptr) SDL_FreeSurface(box_);
}

void Overlay::show(std::vector<std::string> lines, Place place) {
  if (lines == lines_ && place == place_) return;
  lines_ = std::move(lines);
  place_ = place;
  ++version_;
}

// The box once per change of text, scale or format; a present only blits it.
void Overlay::build(SDL_Surface* like, int scale) {
  if (box_ != nullptr) SDL_FreeSurface(box_);
  box_ = nullptr;
  size_t columns = 0;
  for (const std::string& line : lines_) columns = std::max(columns, line.size());
  const int w = (static_cast<int>(columns) * 8 + 2 * margin) * scale;
  const int h = (static_cast<int>(lines_.size()) * 10 - 2 + 2 * margin) * scale;
  box_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, like->format->BitsPerPixel, like->format->format);
  if (box_ == nullptr) return;
  SDL_FillRect(box_, nullptr, SDL_MapRGB(box_->format, 0, 0, 0));
  const SDL_Rect edge{0, 0, w, h};
  const Uint32 frame = SDL_MapRGB(box_->format, 170, 170, 170);
  for (const SDL_Rect& r :
       {SDL_Rect{edge.x, edge.y, edge.w, scale}, SDL_Rect{edge.x, edge.h - scale, edge.w, scale},
        SDL_Rect{edge.x, edge.y, scale, edge.h}, SDL_Rect{edge.w - scale, edge.y, scale, edge.h}})
    SDL_FillRect(box_, &r, frame);
  const Uint32 ink = SDL_MapRGB(box_->format, 255, 255, 85);
  for (size_t row = 0; row < lines_.size(); ++row) {
    const std::string& line = lines_[row];
    // Each line centred in the box.
    const int left = margin + static_cast<int>(columns - line.size()) * 4;
    const int top = margin + static_cast<int>(row) * 10;
    for (size_t c = 0; c < line.size(); ++c) {
      const Glyph8x8& glyph = glyph_of(line[c]);
      for (int gy = 0; gy < 8; ++gy)
        for (int gx = 0; gx < 8; ++gx) {
          if (!(glyph[static_cast<size_t>(gy)] & (0x80 >> gx))) continue;
          const SDL_Rect dot{(left + static_cast<int>(c) * 8 + gx) * scale, (top + gy) * scale,
                             scale, scale};
          SDL_FillRect(box_, &dot, ink);
        }
    }
  }
}

SDL_Rect Overlay::draw(SDL_Surface* surface, const Rect& picture) {
  if (lines_.empty() || picture.w <= 0) return SDL_Rect{};
  const int scale = std::max(1, picture.w / 320);
  if (box_ == nullptr || box_version_ != version_ || box_scale_ != scale ||
      box_format_ != surface->format->format) {
    build(surface, scale);
    box_version_ = version_;
    box_scale_ = scale;
    box_format_ = surface->format->format;
  }
  if (box_ == nullptr) return SDL_Rect{};
  SDL_Rect at{picture.x + (picture.w - box_->w) / 2, picture.y + (picture.h - box_->h) / 2, box_->w,
              box_->h};
  if (place_ == Place::corner) {
    at.x = picture.x + picture.w - box_->w - 2 * scale;
    at.y = picture.y + 2 * scale;
  }
  SDL_BlitSurface(box_, nullptr, surface, &at);
  SDL_Rect shown{};
  const SDL_Rect whole{0, 0, surface->w, surface->h};
  SDL_IntersectRect(&at, &whole, &shown);
  return shown;
}
