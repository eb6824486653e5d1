// Where each of the forty sprites lies on the sheet image. The game captures
// them from the screen, where image column c, row r lands at (c + 2, r + 1).
#pragma once
#include <string>
#include <vector>

struct SpritePlace {
  std::string group;  // the catalogue's field name
  int index;
  int x, y;  // top-left corner on the image
  int width, height;
};

constexpr int sheet_width = 320;
constexpr int sheet_height = 32;

inline std::vector<SpritePlace> sprite_places() {
  std::vector<SpritePlace> places;
  // Neighbouring player frames share a column: a step of 15, a width of 16.
  for (int d = 1; d <= 16; ++d) places.push_back({"player_frame_a", d, 15 * (d - 1), 0, 16, 15});
  for (int d = 1; d <= 16; ++d) places.push_back({"player_frame_b", d, 15 * (d - 1), 15, 16, 14});
  places.push_back({"item_sprite", 0, 245, 0, 31, 11});
  places.push_back({"item_sprite", 1, 275, 0, 26, 11});
  places.push_back({"item_sprite", 2, 245, 10, 29, 15});
  places.push_back({"item_sprite", 3, 277, 12, 17, 19});
  for (int k = 1; k <= 4; ++k) places.push_back({"shot_sprite", k, 295 + 5 * (k - 1), 10, 6, 6});
  return places;
}
