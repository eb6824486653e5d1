// The browser's entry point: the page's backend, then the whole game, and the
// play trace when the address asks for one.
#include <memory>

#include "game/trace.h"
#include "platform/backend.h"
#include "platform/program.h"
#include "platform/web/page.h"
#include "platform/web/web_backend.h"
#include "shell/main_loop.h"

namespace {

// Outside the game's folder, which the page keeps.
constexpr const char* trace_path = "/trace.tsv";
bool tracing = false;

// The page's build catches no exceptions (they would make it a good deal
// larger), so the run ends here rather than by unwinding to main: the page has
// been told already, and the program then waits for nothing more.
void end_on_page(int /*status*/) {
  if (tracing) {
    close_trace();
    offer_trace_to_page(trace_path);
  }
  for (;;) wait_on_page(1e9);
}

}  // namespace

int main() {
  std::unique_ptr<Backend> page = open_page_backend();
  if (!page) return 2;
  tracing = read_page_request().trace;
  if (tracing && !open_trace(trace_path)) {
    tell_page_failed("the trace cannot be written");
    return 2;
  }
  set_end_handler(end_on_page);
  run_game_program();
  return 0;
}
