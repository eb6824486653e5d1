#include "platform/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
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
  using Steady = std::chrono::steady_clock;
  const Steady::time_point until = Steady::now() + std::max(time, {});
  for (;;) {
    // Events already read along with the reply to a request would not wake the poll.
    if (queued_events(false)) return true;
    const auto left = std::max(until - Steady::now(), Steady::duration{});
    const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
    const timespec span{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    pollfd p{fd_, POLLIN, 0};
    const int ready = ppoll(&p, 1, &span, nullptr);
    if (ready < 0) return errno == EINTR;  // a signal is for the caller to see to
    if (ready == 0) return false;
    // What came may be only the reply to a request of the picture's.
    if (queued_events(true)) return true;
    if (Steady::now() >= until) return false;
  }
}

bool XConnection::queued_events(bool read) const {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* display = static_cast<Display*>(display_);
  return (read ? XEventsQueued(display, QueuedAfterReading) : QLength(display)) > 0;
#else
  (void)read;
  return false;
#endif
}
