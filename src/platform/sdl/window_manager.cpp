/*
 * Looks for the property an EWMH window manager keeps on the X11 root window, and turns SDL's
 * picture position into the outer frame's by taking off the border sizes.
 */
#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>

bool has_window_manager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // One unit of the property is enough, since only its presence counts: a missing one still gives
  // Success, but with a count of zero.
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                        AnyPropertyType, &type, &format, &count, &left, &data);
  if (data != nullptr) XFree(data);
  return status == Success && count > 0;
#else
  (void)window;
  return true;
#endif
}

void read_frame_position(SDL_Window* window, int& x, int& y) {
  SDL_GetWindowPosition(window, &x, &y);
  int top = 0, left = 0;
  // When SDL can't tell the borders, x and y stay the picture's.
  if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
    x -= left;
    y -= top;
  }
}
