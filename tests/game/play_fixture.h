// Shared set-up for the play tests: the test platform in the graphics mode, a
// catalogue of plain sprites of the real sizes, each kind in its own colour, and
// ways to make the generator's next draws known.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>

#include "assets/sprites.h"
#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/draw.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "support/test_support.h"

// Colours of the plain sprites.
constexpr int frame_a_colour = 50;
constexpr int frame_b_colour = 51;
constexpr int item_colour = 60;  // + kind
constexpr int shot_colour = 70;  // + frame
constexpr int field_colour = 2;
constexpr int ring_colour = 3;

inline void make_plain_sprite(SpriteBuffer& buffer, int width, int height, int colour) {
  buffer = SpriteBuffer(static_cast<size_t>(4 + width * height));
  fill_box(0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1),
           static_cast<float>(colour));
  capture_sprite(0, 0, static_cast<float>(width - 1), static_cast<float>(height - 1), buffer);
}

inline void make_plain_sprites() {
  for (int d = 1; d <= 16; ++d) {
    make_plain_sprite(sprites.player_frame_a[d], 16, 15, frame_a_colour);
    make_plain_sprite(sprites.player_frame_b[d], 16, 14, frame_b_colour);
  }
  const int item_sizes[4][2] = {{31, 11}, {26, 11}, {29, 15}, {17, 19}};
  for (int k = 0; k < 4; ++k) {
    make_plain_sprite(sprites.item_sprite[k], item_sizes[k][0], item_sizes[k][1], item_colour + k);
  }
  for (int f = 1; f <= 4; ++f) make_plain_sprite(sprites.shot_sprite[f], 6, 6, shot_colour + f);
  clear_screen();
}

// A fresh platform and game: level 1 on mode 1, the empty field drawn, the
// player at its start.
inline TestBackend& start_play_test(float level = 1, float mode = 1) {
  TestBackend& backend = start_test_platform();
  set_graphics_mode();
  make_plain_sprites();
  game = GameState{};
  game.level = level;
  game.mode = mode;
  set_up_level();
  return backend;
}

// Keys for the passes to come: the pass that starts at tick t polls the key due at t.
inline void key_in_pass(TestBackend& backend, uint64_t pass_from_now, Keystroke key) {
  backend.key_at(backend.elapsed() + pass_from_now, key);
}

// The 24-bit generator, as the platform runs it.
inline uint32_t next_state(uint32_t s) {
  return static_cast<uint32_t>((uint64_t{s} * 16598013u + 12820163u) & 0xFFFFFFu);
}
inline uint32_t previous_state(uint32_t s) {
  // 16598013 is odd, so it has an inverse modulo 2^24 (Newton's iteration).
  uint32_t inverse = 16598013u;
  for (int i = 0; i < 5; ++i) inverse *= 2u - 16598013u * inverse;
  return static_cast<uint32_t>((uint64_t{(s - 12820163u) & 0xFFFFFFu} * (inverse & 0xFFFFFFu)) &
                               0xFFFFFFu);
}
inline float unit_of(uint32_t s) {
  return static_cast<float>(s) / 16777216.0f;
}
inline float draw_of(uint32_t s, float n) {
  return std::floor(unit_of(s) * n);
}

// The first generator state (before the next draw) from which the draws satisfy
// accept, given the state each draw leaves; searched among the states whose next
// draw is floor(u * n) == value.
inline std::optional<uint32_t> find_state(float n, float value,
                                          const std::function<bool(uint32_t)>& accept) {
  const auto first = static_cast<uint32_t>(std::floor(value / n * 16777216.0));
  const auto last = static_cast<uint32_t>(std::ceil((value + 1) / n * 16777216.0));
  for (uint32_t s = first; s <= last && s < 16777216u; ++s) {
    if (draw_of(s, n) == value && accept(s)) return previous_state(s);
  }
  return std::nullopt;
}
