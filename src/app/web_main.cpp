// The browser's entry point: the page's backend, then the whole game.
#include <memory>

#include "platform/backend.h"
#include "platform/program.h"
#include "platform/web/web_backend.h"
#include "shell/main_loop.h"

int main() {
  std::unique_ptr<Backend> page = open_page_backend();
  if (!page) return 2;
  try {
    run_game_program();
  } catch (const ProgramEnd& end) {
    return end.status;
  }
}
