// The power move: a rare roll makes it available, a power key starts it, and for
// a while eaten food adds nothing. The hidden mode-4 sequence keeps it on for good.
#include <cctype>
#include <cmath>

#include "game/game_state.h"
#include "game/play_routines.h"
#include "platform/draw.h"
#include "platform/keyboard.h"
#include "platform/random.h"
#include "platform/text.h"

namespace {

// One letter each on rows 9, 11, 13 and 15 of column 1. The colour tells the state: 11 available,
// 76 started, 40 running out, 0 over.
void print_power_letters(float colour) {
  set_text_colour(colour);
  const char* const letters[] = {"F", "A", "R", "T"};
  for (int i = 0; i < 4; ++i) {
    locate_cursor(static_cast<float>(9 + 2 * i), 1);
    print_text(letters[i], Ending::line_end);
  }
}

bool is_power_key() {
  return game.key_text == "/" || game.key_text == "0" || game.key_text == key_enter;
}

bool long_power() {
  return game.mode == 2 || game.mode == 4;
}
bool short_power() {
  return game.mode == 1 || game.mode == 3;
}

// The size test keeps out an empty poll and the two-character arrow keys. toupper needs the
// unsigned char cast, as a negative value would be undefined.
bool is_letter(char letter) {
  return game.key_text.size() == 1 &&
         (game.key_text[0] == letter ||
          game.key_text[0] == static_cast<char>(std::toupper(static_cast<unsigned char>(letter))));
}

}  // namespace

// A wrong key between the letters does not undo progress. Once complete, every pass sets
// power_state back to 2 before update_power raises it to 3, so the end count is never reached.
void follow_hidden_sequence() {
  if (game.mode == 4) {
    if (is_letter(hidden_letters[0]) && game.cheat_step == 0) game.cheat_step = 1;
    if (is_letter(hidden_letters[1]) && game.cheat_step == 1) game.cheat_step = 2;
    if (is_letter(hidden_letters[2]) && game.cheat_step == 2) game.cheat_step = 3;
  }
  if (game.cheat_step == 3) game.power_state = 2;
}

void update_power() {
  // Rolled every pass, but a 0, one chance in 300, matters only while there is no power.
  game.power_roll = std::floor(random_unit() * 300.0f);
  if (game.power_roll == 0 && game.power_state == 0) {
    print_power_letters(11);
    game.power_state = 1;
  }
  if (game.power_state == 1 && is_power_key()) {
    print_power_letters(76);
    game.power_state = 2;
  }
  if ((short_power() && game.power_state > 30) || (long_power() && game.power_state > 90)) {
    print_power_letters(40);
  }
  // The starting pass already goes from 2 to 3, so the short power reaches 40 in its 38th pass and
  // the long one 100 in its 98th.
  if (game.power_state >= 2) game.power_state = game.power_state + 1;
  if ((short_power() && game.power_state == 40) || (long_power() && game.power_state == 100)) {
    // The ring has to go now: with power_state at 0, erase_player no longer paints over it.
    draw_circle(game.player_x + 7, game.player_y + 7, 10, 2);
    print_power_letters(0);
    game.power_state = 0;
  }
}
