// Text over the window's picture: a pause line, the help, a short message.
// Drawn by the presenter on the scaled window in the game's 8x8 font at the
// picture's scale, never into the game's screen, so no screenshot, trace or
// replay sees it.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sdl/scaler.h"

class Overlay {
 public:
  ~Overlay();
  // The lines to show in a dark box, centred or (for a mark that stays on
  // while the game runs) in the picture's top right corner; none shows nothing.
  enum class Place { centre, corner };
  void show(std::vector<std::string> lines, Place place = Place::centre);
  bool empty() const { return lines_.empty(); }
  const std::vector<std::string>& lines() const { return lines_; }
  // Moves on whenever the lines change.
  uint64_t version() const { return version_; }
  // Draws the box over `picture` on the surface; returns where (empty when
  // there is nothing to show).
  SDL_Rect draw(SDL_Surface* surface, const Rect& picture);

 private:
  void build(SDL_Surface* like, int scale);

  std::vector<std::string> lines_;
  Place place_ = Place::centre;
  uint64_t version_ = 0;
  SDL_Surface* box_ = nullptr;  // the box at the last scale, in the surface's format
  uint64_t box_version_ = ~uint64_t{0};
  int box_scale_ = 0;
  uint32_t box_format_ = 0;
};
