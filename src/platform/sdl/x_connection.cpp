#include "platform/sdl/x_connection.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib-xcb.h>
#include <xcb/xcbext.h>
#endif

namespace {
// A reply to GetInputFocus, as XCB counts it off the socket.
constexpr uint64_t reply_bytes = 32;
}  // namespace

XConnection::XConnection(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  display_ = info.info.x11.display;
  xcb_ = XGetXCBConnection(info.info.x11.display);
  fd_ = ConnectionNumber(info.info.x11.display);
#else
  (void)window;
#endif
}

bool XConnection::has_input() {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* display = static_cast<Display*>(display_);
  auto* c = static_cast<xcb_connection_t*>(xcb_);
  if (QLength(display) > 0) return true;
  // While XCB has read nothing that Xlib did not take, a poll of the socket
  // tells, for much less than a read through Xlib; and what came is, as a
  // rule, only the reply to the last picture's request.
  if (xcb_total_read(c) == accounted_) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 0) == 0) return false;
    if (reply_awaited_ && take_reply_alone()) return false;
  }
#endif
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
    if (ready == 0 || Steady::now() >= until) return has_input();
  }
}

void XConnection::ask_for_reply() {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* c = static_cast<xcb_connection_t*>(xcb_);
  // The new reply says all the older one would.
  if (reply_awaited_) xcb_discard_reply(c, reply_sequence_);
  reply_sequence_ = xcb_get_input_focus(c).sequence;
  reply_awaited_ = true;
#endif
}

void XConnection::wait_for_reply() {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (!reply_awaited_) return;
  reply_awaited_ = false;
  auto* c = static_cast<xcb_connection_t*>(xcb_);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus_cookie_t{reply_sequence_}, nullptr));
#endif
}

bool XConnection::take_reply_alone() {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* c = static_cast<xcb_connection_t*>(xcb_);
  void* reply = nullptr;
  xcb_generic_error_t* error = nullptr;
  const uint64_t before = xcb_total_read(c);
  if (xcb_poll_for_reply(c, reply_sequence_, &reply, &error) == 0) return false;
  reply_awaited_ = false;
  const bool alone = reply != nullptr && xcb_total_read(c) - before == reply_bytes;
  std::free(reply);
  std::free(error);
  if (alone) accounted_ = xcb_total_read(c);
  return alone;
#else
  return false;
#endif
}

bool XConnection::queued_events() {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* display = static_cast<Display*>(display_);
  const bool events = XEventsQueued(display, QueuedAfterReading) > 0;
  accounted_ = xcb_total_read(static_cast<xcb_connection_t*>(xcb_));
  return events;
#else
  return false;
#endif
}
