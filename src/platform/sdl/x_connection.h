// The X server connection under an SDL window, so that the window sleeps on
// it and asks SDL for events only when there are some: SDL's own event pump
// reads and polls the connection a score of times a call, wanted or not.
// Kept apart because the X headers define names such as None and Status.
#pragma once
#include <SDL.h>

#include <chrono>

class XConnection {
 public:
  // Not an X11 window (Wayland): not usable, and events are pumped as before.
  explicit XConnection(SDL_Window* window);
  bool usable() const { return display_ != nullptr; }
  // Events wait in Xlib's queue or on the socket (what else is there, such as
  // replies, is read and does not count).
  bool has_input() const;
  // Sleeps until the connection has events (true) or the time passed; a
  // signal ends it as input would.
  bool wait(int ms) const;
  bool wait_for(std::chrono::nanoseconds time) const;

 private:
  // Events in Xlib's queue, after reading what the socket holds when `read`.
  bool queued_events(bool read) const;

  void* display_ = nullptr;
  int fd_ = -1;
};
