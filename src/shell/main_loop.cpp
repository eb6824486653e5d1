// The spine: seed, title, then menu and game for ever.
#include "shell/main_loop.h"

#include "game/game_state.h"
#include "game/play.h"
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "shell/farewell.h"
#include "shell/menu.h"
#include "shell/title.h"

// Clears both item slots, the projectile, the weight and the power, then starts
// at level 1. Kept on purpose: the player's place, heading and walk phase (a new
// game takes the walk cycle up where the last left it; set_up_level places the
// player), mode (chosen on the menu, reset only by the title) and cheat_step
// (the hidden sequence carries across games).
void reset_game_state() {
  GameState& g = game;
  g.item1_x = 0;
  g.item2_x = 0;
  g.item1_y = 0;
  g.item2_y = 0;
  g.item1_w = 0;
  g.item2_w = 0;
  g.item1_h = 0;
  g.item2_h = 0;
  g.item1_kind = 0;
  g.item2_kind = 0;
  g.item1_state = 0;
  g.item2_state = 0;
  g.shot_x = 0;
  g.shot_y = 0;
  g.shot_dir = 0;
  g.shot_travel = 0;
  g.shot_frame = 0;
  g.weight = 0;
  g.power_roll = 0;
  g.power_state = 0;
  g.level = 1;
}

// The sprites stay: the title loads them again before anything draws them.
void reset_run_state() {
  reset_play_state();
  title_print_count = 0;
}

namespace {
// Closing the window (or the end of a headless run) leaves as Esc and EXIT! would.
void leave_on_request() {
  if (game_in_progress()) update_record();
  say_farewell();
}
}  // namespace

void run_game_program() {
  set_quit_handler(leave_on_request);
  seed_random(seconds_since_midnight());
  for (;;) {
    run_title();
    for (;;) {
      reset_game_state();
      run_menu();
      if (game.item1_x == 1000.0f) {
        clear_screen();
        break;
      }
      play_game();
    }
  }
}
