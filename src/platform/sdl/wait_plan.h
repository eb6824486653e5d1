// How the window sleeps between looks for input, chosen from what the display
// offers when the window opens (and again when a controller comes or goes).
#pragma once
#include <chrono>

enum class DisplayKind {
  x11,    // an X server, however the picture reaches it
  other,  // Wayland or another SDL video driver
};

enum class Sleeper {
  x_socket,  // ppoll on the X connection: it wakes when the server writes
  sdl,       // SDL's own wait
};

struct WaitPlan {
  Sleeper sleeper;
  // A wait whose input can wait for its deadline (a tick's at the real pace)
  // sleeps through to the deadline and looks once, there: keys reach the
  // game only at a tick boundary anyway.
  bool clock_for_ticks;
  // SDL's pump runs at every look, not only when the X connection has events:
  // a controller's buttons and another driver's events come only through it.
  bool pump_every_look;
  // The longest sleep before a look, whatever the deadline.
  std::chrono::milliseconds longest_nap;
  bool operator==(const WaitPlan&) const = default;
};

WaitPlan plan_waits(DisplayKind display, bool controller_open);
