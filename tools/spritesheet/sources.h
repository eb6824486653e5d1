// The art sources: the colour legend and the sprites drawn one character a pixel.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct Colour {
  char symbol = 0;
  uint8_t red = 0, green = 0, blue = 0;  // 0..63, as the display shows them
  std::string name;
};

struct SpriteArt {
  std::string group;
  int index = 0;
  std::string where;                       // file:line of its first row, for messages
  std::vector<std::vector<uint8_t>> rows;  // palette indices, top row first
};

struct ArtSources {
  std::array<Colour, 16> colours;
  std::vector<SpriteArt> sprites;
};

// Reads palette.txt and every other *.txt of the folder, in name order. Throws
// std::runtime_error with "file:line: reason" when a source is malformed.
ArtSources read_art_sources(const std::filesystem::path& folder);
