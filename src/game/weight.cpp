// Weight: one pound off every pass; 150 wins the level, 650 over the start loses it.
#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/text.h"

void check_level_end() {
  if (game.weight == 150) show_level_complete();
  if (game.weight >= 500 * game.level + 650) show_game_over();
}

void update_weight() {
  if (game.level > 0) game.weight = game.weight - 1;
  if (game.level > 0) {
    locate_cursor(1, 8);
    set_text_colour(40);
    print_text("You now weigh", Ending::none);
    print_number(game.weight, Ending::none);
    // The two trailing spaces cover the end of a longer number.
    print_text("pounds!  ", Ending::line_end);
  }
}
