// Stand-in until the real menu lands: Enter starts a game, Esc leaves.
#include "platform/keyboard.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "shell/menu.h"

void run_menu() {
  for (;;) {
    std::string key = poll_key();
    if (key == "\r") return;
    if (key == "\x1b") {
      set_text_mode();
      end_program();
    }
  }
}
