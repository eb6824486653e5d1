// Every variable of a game in progress: one instance for the whole run.
#pragma once
#include <string>

struct GameState {
  std::string key_text;  // the last polled key
  float player_x = 0;    // top-left corner of the player sprite
  float player_y = 0;
  float player_dir = 0;   // 1..16, 1 up, clockwise
  float player_step = 0;  // walk-animation counter, 0..6 between draws
  float item1_x = 0;      // 0 when the slot is empty; 1000 asks the main loop to restart
  float item1_y = 0;
  float item1_w = 0;  // collision and erase box, by kind
  float item1_h = 0;
  float item1_kind = 0;   // 0..3
  float item1_state = 0;  // 1: empty and rolling; 0: placed
  float item2_x = 0;
  float item2_y = 0;
  float item2_w = 0;
  float item2_h = 0;
  float item2_kind = 0;
  float item2_state = 0;
  float shot_x = 0;  // top-left of the 6x6 projectile, in halves of a pixel
  float shot_y = 0;
  float shot_dir = 0;     // 0: nothing in flight
  float shot_travel = 0;  // moves made, 0..20
  float shot_frame = 0;   // animation counter, 0..4
  float weight = 0;       // pounds; 0 in practice
  float power_roll = 0;   // 0..299, drawn every pass
  float power_state = 0;  // 0 none, 1 available, 2+ active (counting passes)
  float level = 0;        // 0 practice, 1+ level number
  float mode = 0;         // difficulty 1..4
  float cheat_step = 0;   // hidden-sequence progress 0..3, never cleared
};

extern GameState game;
