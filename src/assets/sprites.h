// The sprite sheet and the forty sprites captured from it.
#pragma once
#include <array>

#include "platform/draw.h"

struct SpriteCatalogue {
  std::array<SpriteBuffer, 17> player_frame_a;  // 1..16 by direction; 16x15
  std::array<SpriteBuffer, 17> player_frame_b;  // 1..16 by direction; 16x14
  std::array<SpriteBuffer, 4> item_sprite;      // 0..3 by food kind
  std::array<SpriteBuffer, 5> shot_sprite;      // 1..4 by animation frame; 6x6
};

extern SpriteCatalogue sprites;

// Reads flumb.spr onto the screen, sets palette entries 0..15 from it and
// captures the catalogue.
void load_sprites();
