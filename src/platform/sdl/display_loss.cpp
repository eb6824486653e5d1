#include "platform/sdl/display_loss.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/program.h"

namespace {

bool lost = false;

// Xlib calls this with the connection gone; returning would let it exit(1).
// The program's end is thrown from the quit handler to here, never through Xlib.
int leave_without_display(Display*) {
  lost = true;
  std::fputs("flumberdash: the connection to the display was lost\n", stderr);
  try {
    quit_requested();
  } catch (...) {
  }
  std::fflush(stdout);
  std::exit(status_display_lost);
}

}  // namespace

void leave_quietly_if_display_lost() {
  XSetIOErrorHandler(leave_without_display);
}

bool display_is_lost() {
  return lost;
}
