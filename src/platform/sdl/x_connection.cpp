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

bool XConnection::has_input() {
  // With nothing written or read since the last look, a poll of the socket
  // tells, for much less than a read through Xlib and XCB.
  if (!traffic_) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (QLength(static_cast<Display*>(display_)) > 0) return true;
#endif
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) == 0) return false;
  }
  traffic_ = false;
  return queued_events();
}

bool XConnection::wait(int ms) {
  return wait_for(std::chrono::milliseconds(ms));
}

bool XConnection::wait_for(std::chrono::nanoseconds time) {
  using Steady = std::chrono::steady_clock;
  const Steady::time_point until = Steady::now() + std::max(time, {});
  for (;;) {
    if (has_input()) return true;
    const auto left = std::max(until - Steady::now(), Steady::duration{});
    const auto seconds = std::chrono::floor<std::chrono::seconds>(left);
    const timespec span{static_cast<time_t>(seconds.count()),
                        static_cast<long>(std::chrono::nanoseconds(left - seconds).count())};
    pollfd p{fd_, POLLIN, 0};
    const int ready = ppoll(&p, 1, &span, nullptr);
    if (ready < 0) return errno == EINTR;  // a signal is for the caller to see to
    // What came may be only the reply to a request of the picture's.
    if (ready == 0 || Steady::now() >= until) return queued_events();
  }
}

bool XConnection::queued_events() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  // Reads what the socket holds, and takes what XCB read along with a reply
  // or while it wrote a picture, which no poll of the socket would show.
  return XEventsQueued(static_cast<Display*>(display_), QueuedAfterReading) > 0;
#else
  return false;
#endif
}
