// The empty field at a level's start, and the two screens between levels.
#include "assets/sprites.h"
#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/draw.h"
#include "platform/game_notes.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {

void draw_field_and_player() {
  fill_box(10, 10, 310, 190, 2);
  // Must follow the fill, which covers the same rectangle and would wipe the border.
  draw_box(10, 10, 310, 190, 1);
  game.player_x = 155;
  game.player_y = 95;
  game.player_dir = 1;
  // Index 1 matches player_dir 1, straight up.
  put_sprite(game.player_x, game.player_y, sprites.player_frame_a[1]);
}

void print_line(float row, float column, float colour, const char* text) {
  locate_cursor(row, column);
  set_text_colour(colour);
  print_text(text, Ending::line_end);
}

// Reads game.weight, so callers set the new weight first.
void print_new_weight() {
  locate_cursor(14, 7);
  set_text_colour(10);
  print_text("You now weight", Ending::none);
  print_number(game.weight, Ending::none);
  print_text("pounds!", Ending::line_end);
}

// Every key but Enter is swallowed, Escape too; Enter stays in key_text.
void wait_and_start_over() {
  do {
    game.key_text = poll_key();
  } while (game.key_text != key_enter);
  // A corner at 0, 0 keeps update_item_slot from moving or drawing the item until roll_for_item
  // places a new one, which needs state 1.
  game.item1_x = 0;
  game.item1_y = 0;
  game.power_state = 0;
  game.power_roll = 0;
  game.shot_x = 0;
  game.shot_y = 0;
  game.shot_dir = 0;
  game.player_step = 0;
  game.shot_frame = 0;
  clear_screen();
  draw_field_and_player();
  game.item1_state = 1;
}

}  // namespace

void set_up_level() {
  clear_screen();
  draw_field_and_player();
  game.item2_state = 1;
  game.item1_state = 1;
  game.weight = 500;
  // At level 0 neither eating nor update_weight changes the weight, so it stays 0 and
  // check_level_end matches neither of its limits.
  if (game.level == 0) game.weight = 0;
}

void show_level_complete() {
  clear_screen();
  // Raised first, since the note, the weight and the printed number all use the new level:
  // finishing level 1 gives level 2 at 1000 pounds, under the 1650 that check_level_end tests
  // next.
  game.level = game.level + 1;
  note_level_reached(game.level);
  game.weight = game.level * 500;
  locate_cursor(8, 16);
  set_text_colour(40);
  print_text("LEVEL", Ending::none);
  print_number(game.level, Ending::line_end);
  print_line(10, 10, 103, "Super. You lost loads");
  print_line(11, 9, 103, "of fat. Now try it with");
  print_line(12, 7, 103, "a couple more pounds added!");
  print_new_weight();
  print_line(18, 9, 93, "Press ENTER to continue.");
  wait_and_start_over();
}

void show_game_over() {
  clear_screen();
  // The level stays, so losing level 2 at 1650 restarts it at 1000; without this the next pass
  // would end it again.
  game.weight = game.level * 500;
  print_line(10, 5, 103, "Gained a little too much weight.");
  print_line(11, 4, 103, "But don't succumb to a food coma..");
  print_line(12, 11, 103, "Lets try it again!");
  print_new_weight();
  print_line(18, 9, 93, "Press ENTER to continue.");
  wait_and_start_over();
}
