#include "platform/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <ctime>

XConnection::XConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  fd_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
}

bool XConnection::has_input() const {
  return wait_for({});
}

bool XConnection::wait(int ms) const {
  return wait_for(std::chrono::milliseconds(ms));
}

bool XConnection::wait_for(std::chrono::nanoseconds time) const {
  // Events already read along with the reply to a request would not wake the poll.
#if defined(SDL_VIDEO_DRIVER_X11)
  if (QLength(static_cast<Display*>(display_)) > 0) return true;
#endif
  const auto seconds = std::chrono::floor<std::chrono::seconds>(std::max(time, {}));
  const timespec left{static_cast<time_t>(seconds.count()),
                      static_cast<long>((std::max(time, {}) - seconds).count())};
  pollfd p{fd_, POLLIN, 0};
  return ppoll(&p, 1, &left, nullptr) != 0;
}
