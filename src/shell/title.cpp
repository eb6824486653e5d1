// The title sequence: the name scattered in greys, the big title, the sheet.
#include "shell/title.h"

#include <cmath>

#include "assets/sprites.h"
#include "game/game_state.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/screen.h"
#include "platform/text.h"

float title_print_count = 0;

namespace {

void print_scattered_name() {
  const float column = std::floor(random_unit() * 29.0f);
  const float row = std::floor(random_unit() * 23.0f);
  const float shade = std::floor(random_unit() * 10.0f);
  set_text_colour(shade + 18.0f);
  locate_cursor(row + 1.0f, column + 1.0f);
  print_text("Flumberdash.", Ending::line_end);
}

}  // namespace

void run_title() {
  set_graphics_mode();
  do {
    game.key_text = poll_key();
    wait_for_clock_step();  // the names appear at the pace of the timer
    print_scattered_name();
    title_print_count = title_print_count + 1.0f;
  } while (game.key_text.empty() && title_print_count != 50.0f);
  if (game.key_text.empty()) {
    title_print_count = 0;
    locate_cursor(12, 14);
    set_text_colour(40);
    print_text("FLUMBERDASH!", Ending::line_end);
    sleep_or_key(4);
  }
  clear_screen();
  load_sprites();
  game.mode = 1;
}
