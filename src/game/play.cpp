// The play loop: a game is a level set-up, then passes at one per clock tick
// until a pass ends with Escape, then the record update.
#include "game/play.h"

#include "game/game_state.h"
#include "game/play_routines.h"
#include "game/trace_pass.h"
#include "platform/game_notes.h"
#include "platform/keyboard.h"
#include "record/record.h"

GameState game;

namespace {

bool game_running = false;

bool facing(float first, float last) {
  return game.player_dir >= first && game.player_dir <= last;
}

void reverse_player() {
  game.player_dir = game.player_dir <= 8 ? game.player_dir + 8 : game.player_dir - 8;
}

bool in_flight() {
  return game.shot_dir > 0 && game.shot_y > 0 && game.shot_x > 0;
}

void turn_player() {
  if (game.key_text != key_right && game.key_text != key_left) return;
  erase_player();
  game.player_dir = game.key_text == key_right ? game.player_dir + 1 : game.player_dir - 1;
  if (game.player_dir == 0) game.player_dir = 16;
  if (game.player_dir == 17) game.player_dir = 1;
  draw_player();
  // Meant: the key after a turn is taken at once; only the Space and Escape tests
  // after the walk look at it.
  game.key_text = poll_key();
}

}  // namespace

void play_game() {
  game_running = true;
  note_game_started(game.mode, game.level);
  set_up_level();
  while (play_pass()) {
  }
  update_record();
}

bool game_in_progress() {
  return game_running;
}

void reset_play_state() {
  game = GameState{};
  game_running = false;
}

// The level reached counts, won or not; only a strictly higher one is kept.
void update_record() {
  game_running = false;
  // Another game ending at the same moment must not slip in between.
  lock_record();
  Record record = read_record();
  const bool raised = game.level > record.best_level;
  if (raised) {
    record.best_level = game.level;
    record.best_mode = game.mode;
    write_record(record);
  }
  unlock_record();
  note_game_ended(game.level, raised);
}

bool play_pass() {
  if (play_trace) note_trace_tick(*play_trace);
  game.key_text = poll_key();
  follow_hidden_sequence();
  check_level_end();
  update_power();
  update_weight();
  update_item_slot(1);
  if (game.mode == 2 || game.mode == 4) update_item_slot(2);
  update_shot();
  turn_player();
  erase_player();
  step_player();
  // Meant: Space while a shot flies takes one more key, which only Escape uses.
  if (game.key_text == key_space && in_flight()) game.key_text = poll_key();
  bounce_player();
  draw_player();
  if (play_trace) write_trace_line(*play_trace);
  wait_for_tick();
  return game.key_text != key_escape;
}

// Turns the player back from a wall it walks towards; each test sees the one before.
void bounce_player() {
  if (game.player_y < 20 && (facing(14, 16) || facing(1, 4))) reverse_player();
  if (game.player_x > 284 && facing(2, 8)) reverse_player();
  if (game.player_x < 20 && facing(10, 16)) reverse_player();
  if (game.player_y > 166 && facing(6, 12)) reverse_player();
}

void wait_for_tick() {
  wait_for_clock_step();
}
