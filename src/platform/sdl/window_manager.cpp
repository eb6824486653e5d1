#include "platform/sdl/window_manager.h"

#include <SDL_syswm.h>

bool has_window_manager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return true;
  // SDL has loaded libX11 already; take the three calls from it rather than
  // link the program to it.
  static void* const x11 = SDL_LoadObject("libX11.so.6");
  if (x11 == nullptr) return true;
  using InternAtom = Atom (*)(Display*, const char*, Bool);
  using GetWindowProperty = int (*)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*,
                                    unsigned long*, unsigned long*, unsigned char**);
  using Free = int (*)(void*);
  const auto intern_atom = reinterpret_cast<InternAtom>(SDL_LoadFunction(x11, "XInternAtom"));
  const auto get_property =
      reinterpret_cast<GetWindowProperty>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  const auto free_data = reinterpret_cast<Free>(SDL_LoadFunction(x11, "XFree"));
  if (intern_atom == nullptr || get_property == nullptr || free_data == nullptr) return true;
  Display* display = info.info.x11.display;
  const Atom check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  const int status = get_property(display, DefaultRootWindow(display), check, 0, 1, False,
                                  AnyPropertyType, &type, &format, &count, &left, &data);
  if (data != nullptr) free_data(data);
  return status == Success && count > 0;
#else
  (void)window;
  return true;
#endif
}
