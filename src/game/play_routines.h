// The play routines of one pass, on the shared GameState. play_game runs them in
// order; tests and the benchmark call them one by one.
#pragma once
#include <string>

#include "game/keys.h"
#include "platform/keyboard.h"

// One pass of the play loop; false when it ended with Escape.
bool play_pass();

// Level set-up and the level-end screens.
void set_up_level();
void check_level_end();
void show_level_complete();
void show_game_over();

// Weight line, power move and the hidden key sequence.
void update_weight();
void follow_hidden_sequence();
void update_power();

// Food, the projectile and the player.
void update_item_slot(int slot);
void erase_item1();
void erase_item2();
void draw_item1();
void draw_item2();
void update_shot();
void erase_shot();
void erase_player();
void step_player();
void draw_player();
void bounce_player();
void wait_for_tick();

// A direction as an index 1..16 into the tables, or 0 for any other value.
inline int direction_index(float dir) {
  if (!(dir >= 1 && dir <= 16)) return 0;
  const int d = static_cast<int>(dir);
  return static_cast<float>(d) == dir ? d : 0;
}

// The hidden mode-4 sequence, in the order it must be typed (either case).
constexpr char hidden_letters[3] = {'f', 'i', 't'};
