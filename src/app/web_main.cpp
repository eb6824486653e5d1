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
}  // namespace

int main() {
  std::unique_ptr<Backend> page = open_page_backend();
  if (!page) return 2;
  const bool trace = read_page_request().trace;
  if (trace && !open_trace(trace_path)) {
    tell_page_failed("the trace cannot be written");
    return 2;
  }
  int status = 0;
  try {
    run_game_program();
  } catch (const ProgramEnd& end) {
    status = end.status;
  }
  if (trace) {
    close_trace();
    offer_trace_to_page(trace_path);
  }
  return status;
}
