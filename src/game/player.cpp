// The player: erased whole, stepped in its direction, drawn in its walk frame.
#include <array>

#include "assets/sprites.h"
#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/draw.h"

namespace {

struct Step {
  float dx, dy;
};

// By direction 1..16, clockwise from up; index 0 is no direction.
constexpr std::array<Step, 17> player_steps = {{{0, 0},
                                                {0, -2},
                                                {1, -2},
                                                {2, -2},
                                                {2, -1},
                                                {2, 0},
                                                {2, 1},
                                                {2, 2},
                                                {1, 2},
                                                {0, 2},
                                                {-1, 2},
                                                {-2, 2},
                                                {-2, 1},
                                                {-2, 0},
                                                {-2, -1},
                                                {-2, -2},
                                                {-1, -2}}};

void draw_power_ring(float colour) {
  draw_circle(game.player_x + 7, game.player_y + 7, 10, colour);
}

}  // namespace

void erase_player() {
  if (game.power_state >= 2) draw_power_ring(2);
  fill_box(game.player_x, game.player_y, game.player_x + 15, game.player_y + 14, 2);
}

// A step that would leave the field keeps that coordinate: a player turned back
// towards a wall pass after pass would otherwise creep off the screen.
void step_player() {
  const Step step = player_steps[direction_index(game.player_dir)];
  const float x = game.player_x + step.dx;
  const float y = game.player_y + step.dy;
  if (x >= 10 && x <= 295) game.player_x = x;
  if (y >= 10 && y <= 176) game.player_y = y;
}

void draw_player() {
  game.player_step = game.player_step + 1;
  const int d = direction_index(game.player_dir);
  if (d != 0) {
    const auto& frames = game.player_step < 4 ? sprites.player_frame_a : sprites.player_frame_b;
    put_sprite(game.player_x, game.player_y, frames[d]);
  }
  if (game.player_step == 7) game.player_step = 0;
  if (game.power_state >= 2) draw_power_ring(3);
}
