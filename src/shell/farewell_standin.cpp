// Stand-in until the credits and farewell land.
#include "platform/program.h"
#include "platform/screen.h"
#include "shell/farewell.h"

void draw_credit_letters() {}

void say_farewell() {
  set_hires_mode();
  set_text_mode();
  end_program();
}
