/*
 * Looks at a window from the X11 side, through the Xlib display and window id that SDL hands out.
 * Each function starts by asking SDL for those handles and gives its empty or false result when
 * SDL runs on another video system. Pixels are fetched over the window's own connection, while the
 * test event leaves through a second one and its arrival is seen by polling the first one's
 * socket.
 */
#include "window/x_read_support.h"

#include <SDL_syswm.h>
#include <X11/Xutil.h>
#include <poll.h>

std::vector<uint32_t> read_x_window(SDL_Window* window, int width, int height) {
  SDL_SysWMinfo info;
  // SDL reads this version to learn the struct's layout, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return {};
  XImage* image =
      XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  std::vector<uint32_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
  XDestroyImage(image);
  return pixels;
}

bool send_event_from_another_client(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  Display* other = XOpenDisplay(nullptr);
  if (other == nullptr) return false;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = info.info.x11.window;
  e.xclient.format = 32;
  e.xclient.message_type = XInternAtom(other, "FLUMB_TEST", False);
  // With an empty event mask, X delivers the event to the client that created the window.
  XSendEvent(other, info.info.x11.window, False, 0, &e);
  // Waits until the server has handled the request, before the connection closes.
  XSync(other, False);
  XCloseDisplay(other);
  // Polling leaves the event unread on the socket; a timeout gives 0 and an error -1.
  pollfd p{ConnectionNumber(info.info.x11.display), POLLIN, 0};
  return poll(&p, 1, 2000) == 1;
}

bool wait_for_x_socket(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
    return false;
  pollfd p{ConnectionNumber(info.info.x11.display), POLLIN, 0};
  return poll(&p, 1, 5000) == 1;
}
