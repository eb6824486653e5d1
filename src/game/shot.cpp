// The projectile: fired on Space from the player's nose, it flies at most 20 moves
// and ends near the field's edge.
#include <array>

#include "assets/sprites.h"
#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/draw.h"
#include "platform/numbers.h"

namespace {

// Pixels with y growing downwards, so direction 1, up, has a negative dy. Serves both for starting
// offsets and for moves.
struct Offset {
  float dx, dy;
};

// By direction 1..16: where the shot starts from the player's corner.
constexpr std::array<Offset, 17> start_offsets = {{{0, 0},
                                                   {5, -3},
                                                   {8, -3},
                                                   {10, -1},
                                                   {13, 2},
                                                   {13, 5},
                                                   {12, 7},
                                                   {12, 10},
                                                   {8, 11},
                                                   {5, 12},
                                                   {3, 11},
                                                   {1, 9},
                                                   {-1, 7},
                                                   {-2, 5},
                                                   {-2, 2},
                                                   {-1, -1},
                                                   {2, -3}}};

// By direction 1..16: one move, about 5.5 pixels.
constexpr std::array<Offset, 17> shot_moves = {{{0, 0},
                                                {0, -5.5f},
                                                {2.5f, -5},
                                                {4, -4},
                                                {5, -2.5f},
                                                {5.5f, 0},
                                                {5, 2.5f},
                                                {4, 4},
                                                {2.5f, 5},
                                                {0, 5.5f},
                                                {-2.5f, 5},
                                                {-4, 4},
                                                {-5, 2.5f},
                                                {-5.5f, 0},
                                                {-5, -2.5f},
                                                {-4, -4},
                                                {-2.5f, -5}}};

// Needs x, y and direction all at 0, which allows one shot at a time. A player at (155, 95) facing
// up fires from (160, 92).
void fire_shot() {
  if (!(game.key_text == key_space && game.shot_x == 0 && game.shot_y == 0 && game.shot_dir == 0)) {
    return;
  }
  const Offset start = start_offsets[direction_index(game.player_dir)];
  game.shot_x = game.player_x + start.dx;
  game.shot_y = game.player_y + start.dy;
  // The shot keeps its own copy of the direction, so later turns of the player do not bend its
  // flight.
  game.shot_dir = game.player_dir;
  put_sprite(game.shot_x, game.shot_y, sprites.shot_sprite[1]);
}

void fly_shot() {
  if (!(game.shot_dir > 0 && game.shot_y > 0 && game.shot_x > 0)) return;
  // Erased before the coordinates change, because erase_shot works from the current position.
  erase_shot();
  const Offset move = shot_moves[direction_index(game.shot_dir)];
  game.shot_x = game.shot_x + move.dx;
  game.shot_y = game.shot_y + move.dy;
  game.shot_travel = game.shot_travel + 1;
  game.shot_frame = game.shot_frame + 1;
  // The counter runs 1, 2, 3, 4 and then drops to 0 below, so the next move shows sprite 1 again.
  // Sprite 0 is not used.
  for (int frame = 1; frame <= 4; ++frame) {
    if (game.shot_frame == static_cast<float>(frame)) {
      put_sprite(game.shot_x, game.shot_y, sprites.shot_sprite[frame]);
    }
  }
  if (game.shot_frame == 4) game.shot_frame = 0;
}

// Runs after the move and tests the new position. A coordinate of exactly 0 means no shot, hence
// the 0 < x and 0 < y tests; without them an idle slot would be erased at the corner on every
// pass. A flying shot cannot skip past the band below 18: one at 18 moves at most 5.5, to 12.5,
// and is caught there. Even one fired at x = 8, by a player at the left limit facing left, is at
// 2.5 after its first move.
void end_shot() {
  const float x = game.shot_x, y = game.shot_y;
  if (game.shot_travel == 20 || (0 < x && x < 18) || (0 < y && y < 18) || x > 298 || y > 178) {
    erase_shot();
    // Clearing position and direction lets fire_shot accept Space again; clearing the counters
    // gives the next shot its full 20 moves, 110 pixels when flying straight up, down or sideways.
    game.shot_x = 0;
    game.shot_y = 0;
    game.shot_dir = 0;
    game.shot_travel = 0;
    game.shot_frame = 0;
  }
}

}  // namespace

// The order matters: a new shot makes its first move in the pass that fires it, so the one from
// (160, 92) ends that pass at (160, 86.5). end_shot comes last so that a shot which has just
// reached the edge is removed before the next pass.
void update_shot() {
  fire_shot();
  fly_shot();
  end_shot();
}

// The square starts where put_sprite put the shot: at half-pixel positions the two
// would otherwise round apart and leave a column of the shot behind.
void erase_shot() {
  const auto x = static_cast<float>(to_int16(game.shot_x));
  const auto y = static_cast<float>(to_int16(game.shot_y));
  // x + 5 and y + 5 are the last column and row of the 6x6 sprite.
  fill_box(x, y, x + 5, y + 5, 2);
}
