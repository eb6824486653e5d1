// The main menu: the record, six lines in a framed box, the mode and an arrow
// pointer moved with the arrow keys and fired with Enter.
#include "shell/menu.h"

#include <string>
#include <string_view>

#include "game/game_state.h"
#include "game/keys.h"
#include "platform/draw.h"
#include "platform/keyboard.h"
#include "platform/pen.h"
#include "platform/screen.h"
#include "platform/text.h"
#include "record/record.h"
#include "shell/farewell.h"

namespace {

struct MenuLine {
  float row, column;
  std::string_view text;
};

constexpr MenuLine menu_lines[] = {
    {8, 10, "GO LOSE SOME WEIGHT!"}, {10, 10, "PRACTICE MODE!"}, {12, 10, "PROGRAMMING CREDITS!"},
    {14, 10, "RESTART THE GAME!"},   {16, 10, "MODE.."},         {18, 10, "EXIT!"},
};

// Every label is 11 characters, so each one covers the one before it.
constexpr std::string_view mode_labels[] = {"1 (easiest)", "2 (easy)   ", "3 (harder) ",
                                            "4 (hardest)"};

// The pointer's y on each line: 59 + 16 x line.
constexpr float start_y = 59, practice_y = 75, credits_y = 91, restart_y = 107, mode_y = 123,
                exit_y = 139;

// The arrow: one string from (55, y); drawn in colour 42, erased in colour 0.
constexpr std::string_view pointer_moves = "r10h3d6e3l2ud3";

// Matches none of the keys the menu tests.
const std::string spent_key = "No";

void show_record() {
  const Record record = read_record();
  locate_cursor(22, 5);
  set_text_colour(55);
  print_text("Highest level reached is level", Ending::none);
  print_number(record.best_level, Ending::line_end);
  locate_cursor(23, 16);
  set_text_colour(55);
  print_text("on mode", Ending::none);
  print_number(record.best_mode, Ending::line_end);
}

// Any other mode prints nothing.
void print_mode_label() {
  for (int m = 1; m <= 4; m++) {
    if (game.mode == static_cast<float>(m)) print_text(mode_labels[m - 1], Ending::line_end);
  }
}

void draw_pointer(float y, float colour) {
  plot_pixel(55, y, colour);
  draw_pen_string(pointer_moves);
}

// Keys pending from the title, and those pressed in the first tenth of a second, are lost.
void flush_keys() {
  const float t0 = seconds_since_midnight();
  for (;;) {
    poll_key();
    const float now = seconds_since_midnight();
    if (now > t0 + 0.1f || now < t0) return;
  }
}

void open_menu() {
  clear_screen();
  show_record();
  draw_box(40, 40, 280, 160, 55);
  flood_fill(0, 0, 4, 55);
  set_text_colour(11);
  for (const MenuLine& line : menu_lines) {
    locate_cursor(line.row, line.column);
    print_text(line.text, Ending::line_end);
  }
  locate_cursor(16, 16);
  set_text_colour(83);
  print_mode_label();
}

void change_mode(float pointer_y) {
  if (pointer_y != mode_y || game.key_text != key_enter) return;
  game.mode = game.mode + 1;
  if (game.mode == 5) game.mode = 1;
  set_text_colour(83);
  locate_cursor(16, 16);
  print_mode_label();
  // This Enter is used up: the later steps must not see it.
  game.key_text = spent_key;
}

// The pointer does not wrap: at either end it is redrawn in place.
void move_pointer(float& pointer_y) {
  const bool down = game.key_text == key_down;
  const bool up = game.key_text == key_up;
  if (!down && !up) return;
  draw_pointer(pointer_y, 0);
  if (down && pointer_y < 130) pointer_y = pointer_y + 16;
  if (up && pointer_y > 59) pointer_y = pointer_y - 16;
  draw_pointer(pointer_y, 42);
}

// Enter with the pointer on the line at y.
bool entered_on(float pointer_y, float line_y) {
  return pointer_y == line_y && game.key_text == key_enter;
}

}  // namespace

void run_menu() {
  open_menu();
  float menu_pointer_y = start_y;
  draw_pointer(menu_pointer_y, 42);
  flush_keys();
  // Every step runs on every pass, against the same key.
  for (;;) {
    game.key_text = poll_key();
    change_mode(menu_pointer_y);
    move_pointer(menu_pointer_y);
    if (entered_on(menu_pointer_y, practice_y)) game.level = 0;
    if (entered_on(menu_pointer_y, exit_y) || game.key_text == key_escape) say_farewell();
    if (entered_on(menu_pointer_y, restart_y)) game.item1_x = 1000;
    if (entered_on(menu_pointer_y, credits_y)) draw_credit_letters();
    if (entered_on(menu_pointer_y, start_y) || entered_on(menu_pointer_y, practice_y) ||
        entered_on(menu_pointer_y, restart_y)) {
      return;
    }
  }
}
