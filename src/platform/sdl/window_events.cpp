#include "platform/sdl/window_events.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/sdl/clock_sleep.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {
using std::chrono::milliseconds;
constexpr milliseconds look_again{1};
}  // namespace

WindowEvents::WindowEvents(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
    display_ = info.info.x11.display;
    fd_ = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  set_controller(false);
}

void WindowEvents::set_controller(bool open) {
  plan_ = plan_waits(display_ != nullptr ? DisplayKind::x11 : DisplayKind::other, open);
}

bool WindowEvents::wait(Steady::time_point deadline, bool input_waits, const Handler& handle) {
  const Steady::time_point now = Steady::now();
  const Steady::time_point until = std::min(deadline, now + plan_.longest_nap);
  bool woken = false;
  if (plan_.sleeper == Sleeper::sdl) {
    const auto left = std::chrono::ceil<milliseconds>(until - now).count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<int64_t>(left, 1))) != 0) {
      handle(e);
      woken = true;
    }
  } else if (input_waits && plan_.clock_for_ticks) {
    woken = sleep_through_tick(until);
  } else {
    woken = sleep_on_connection(until);
  }
  return look(handle) || woken;
}

bool WindowEvents::take(const Handler& handle) {
  if (Steady::now() - last_look_ < look_again) return false;
  look(handle);
  return true;
}

bool WindowEvents::sleep_on_connection(Steady::time_point until) {
  for (;;) {
    // What Xlib or XCB read meanwhile is on the socket no more.
    if (x_events_waiting()) return true;
    const Steady::duration left = until - Steady::now();
    if (left <= Steady::duration::zero()) return false;
    const timespec span = timespec_of(left);
    pollfd p{fd_, POLLIN, 0};
    const int ready = ppoll(&p, 1, &span, nullptr);
    if (ready < 0) return errno == EINTR;  // a signal is for the caller to see to
    if (ready == 0) return false;
  }
}

bool WindowEvents::sleep_through_tick(Steady::time_point until) {
  // After a write XCB may hold what it read meanwhile, which no poll sees:
  // only Xlib's read at the boundary tells.
  if (plan_tick_sleep(written_, x_queue_holds()) == TickSleep::on_clock) return !sleep_until(until);
  // One call a quiet tick: a sleep that ends at the boundary says the socket
  // stayed empty, so the look after it needs no call of its own.
  const Steady::duration left = until - Steady::now();
  if (left <= Steady::duration::zero()) return false;
  const timespec span = timespec_of(left);
  pollfd p{fd_, POLLIN, 0};
  const int ready = ppoll(&p, 1, &span, nullptr);
  if (ready < 0) return errno == EINTR;
  if (ready == 0) {
    seen_ = SocketSeen::quiet;
    return false;
  }
  // Input came: it waits for the boundary, on the clock alone, so that many
  // keys, clicks and pointer moves still cost one more wake a tick at most.
  seen_ = SocketSeen::readable;
  return !sleep_until(until);
}

bool WindowEvents::x_queue_holds() const {
#if defined(SDL_VIDEO_DRIVER_X11)
  return QLength(static_cast<Display*>(display_)) > 0;
#else
  return false;
#endif
}

// Takes what the server sent (the picture's completions go to the picture),
// and tells whether events wait in Xlib's queue.
bool WindowEvents::x_events_waiting() {
  written_ = false;
#if defined(SDL_VIDEO_DRIVER_X11)
  return XEventsQueued(static_cast<Display*>(display_), QueuedAfterReading) > 0;
#else
  return false;
#endif
}

bool WindowEvents::x_events_came(SocketSeen seen) {
  switch (plan_look(written_, x_queue_holds(), seen)) {
    case LookStep::none:
      return false;
    case LookStep::poll_first: {
      // A poll costs less than Xlib's read.
      pollfd p{fd_, POLLIN, 0};
      if (poll(&p, 1, 0) == 0) return false;
      break;
    }
    case LookStep::read:
      break;
  }
  return x_events_waiting();
}

bool WindowEvents::look(const Handler& handle) {
  const Steady::time_point now = Steady::now();
  last_look_ = now;
  const SocketSeen seen = std::exchange(seen_, SocketSeen::unknown);
  // Without a display the plan pumps at every look.
  bool any = !plan_.pump_every_look && x_events_came(seen);
  if (any || plan_.pump_every_look || now >= next_pump_) {
    SDL_PumpEvents();
    next_pump_ = now + pump_gap(any, SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0);
    written_ = true;  // SDL's pump may write
  }
  // Events SDL queued itself (a controller found, a window changed) are taken
  // at the next look too.
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    handle(e);
    any = true;
    written_ = true;  // what an event leads to may write
  }
  return any;
}
