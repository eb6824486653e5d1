// The X server connection under an SDL window, so that the window sleeps on
// it and asks SDL for events only when there are some: SDL's own event pump
// reads and polls the connection a score of times a call, wanted or not.
// Kept apart because the X headers define names such as None and Status.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdint>

class XConnection {
 public:
  // Not an X11 window (Wayland): not usable, and events are pumped as before.
  explicit XConnection(SDL_Window* window);
  bool usable() const { return display_ != nullptr; }
  // Events wait in Xlib's queue, XCB's or on the socket (what else is there,
  // such as replies, is read and does not count).
  bool has_input();
  // Sleeps until the connection has events (true) or the time passed; a
  // signal ends it as input would.
  bool wait(int ms);
  bool wait_for(std::chrono::nanoseconds time);
  // A request whose reply says the server has done all that was asked before
  // it. The reply is taken with the next look for input, as a rule.
  void ask_for_reply();
  // Until the reply asked for is in (at once when it is, or none is awaited).
  void wait_for_reply();

 private:
  // Events in Xlib's queue, after reading what the socket holds and taking
  // what XCB read meanwhile.
  bool queued_events();
  // Takes the awaited reply, when it is all that was on the socket.
  bool take_reply_alone();

  void* display_ = nullptr;
  void* xcb_ = nullptr;
  int fd_ = -1;
  // XCB's count of bytes read when Xlib last took every event XCB held:
  // while it stands, XCB holds none.
  uint64_t accounted_ = UINT64_MAX;
  bool reply_awaited_ = false;
  unsigned reply_sequence_ = 0;
};
