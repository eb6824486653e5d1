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
  // Events wait in Xlib's queue, XCB's or on the socket (what else is there,
  // such as replies, is read and does not count).
  bool has_input();
  // Sleeps until the connection has events (true) or the time passed; a
  // signal ends it as input would.
  bool wait(int ms);
  bool wait_for(std::chrono::nanoseconds time);
  // Requests were written or events pumped: XCB may have read events off the
  // socket meanwhile, which only a read through Xlib finds.
  void note_traffic() { traffic_ = true; }

 private:
  // Events in Xlib's queue, after reading what the socket holds.
  bool queued_events() const;

  void* display_ = nullptr;
  int fd_ = -1;
  bool traffic_ = true;
};
