#include "platform/sdl/display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/program.h"

namespace {

bool lost = false;
void (*quit_at_once)() = nullptr;

// The program's end is thrown from the quit handler to here, never through Xlib.
[[noreturn]] void leave(const char* why) {
  lost = true;
  std::fprintf(stderr, "flumberdash: %s\n", why);
  try {
    quit_at_once();
    quit_requested();  // a quit was under way already
  } catch (...) {
  }
  std::fflush(stdout);
  std::exit(status_display_lost);
}

// Xlib calls this with the connection gone; returning would let it exit(1).
int leave_without_display(Display*) {
  leave("the connection to the display was lost");
}

// Xlib's own handler would print the error and exit(1). The calls that expect
// an error (SDL's, the shared memory's attach) take it themselves.
int leave_on_error(Display* display, XErrorEvent* error) {
  char name[80] = "";
  XGetErrorText(display, error->error_code, name, sizeof name);
  char why[160];
  std::snprintf(why, sizeof why, "the display refused a request (%s): the window is gone", name);
  leave(why);
}

}  // namespace

void leave_quietly_if_display_lost(void (*quit)()) {
  quit_at_once = quit;
  XSetIOErrorHandler(leave_without_display);
  XSetErrorHandler(leave_on_error);
}

bool display_is_lost() {
  return lost;
}
