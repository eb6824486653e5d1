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

// What the last sleep learnt of the display's socket.
enum class SocketSeen {
  unknown,   // it slept on the clock, or not at all
  quiet,     // it slept its whole span on the socket: nothing came
  readable,  // the socket woke it
};

// How a look asks the display for what came.
enum class LookStep {
  none,        // nothing can have come
  poll_first,  // a poll of the socket tells whether Xlib need read
  read,        // Xlib reads (an empty read when nothing came)
};

// `written`: the program wrote since Xlib last read, and XCB reads what waits
// as it writes, where no poll sees it. `queue_held`: Xlib's queue holds events.
LookStep plan_look(bool written, bool queue_held, SocketSeen seen);

// A tick's wait sleeps to the boundary on the socket only where the socket
// tells all; else on the clock, and Xlib reads at the boundary.
enum class TickSleep { on_socket, on_clock };
TickSleep plan_tick_sleep(bool written, bool queue_held);

// The longest gap before SDL's next pump, from the pump just run: SDL does
// some of its work only as it pumps.
std::chrono::milliseconds pump_gap(bool events_came, bool controller_support);
