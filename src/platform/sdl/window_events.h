// The window's one wait: until a deadline or input, then what came is taken.
// Under X it sleeps on the connection, or on the clock alone through a tick,
// and runs SDL's pump only when the connection has events: SDL's pump reads
// and polls the connection a score of times a call, wanted or not. Xlib's
// queue is the connection's only reader of events.
#pragma once
#include <SDL.h>

#include <chrono>
#include <functional>

#include "platform/sdl/wait_plan.h"

class WindowEvents {
 public:
  using Steady = std::chrono::steady_clock;
  using Handler = std::function<void(const SDL_Event&)>;

  explicit WindowEvents(SDL_Window* window);
  // A controller's buttons come through SDL's pump: the plan is chosen again.
  void set_controller(bool open);

  // Sleeps until `deadline` (or the plan's longest nap), sooner when input
  // comes unless `input_waits`, then hands every event that came to `handle`.
  // True when input came (the display sent events, or SDL had some) or a
  // signal ended the sleep.
  bool wait(Steady::time_point deadline, bool input_waits, const Handler& handle);
  // Hands over what came, without sleeping; nothing when it looked less than
  // a millisecond ago (the game polls many times a tick). True when it looked.
  bool take(const Handler& handle);
  // The program wrote to the display in a way that may read (XCB reads what
  // comes in meanwhile off the socket), or an answer is on its way: the next
  // tick sleeps on the clock and the look asks Xlib.
  void note_written() { written_ = true; }

 private:
  // True when a signal ended it early, or the connection has events.
  bool sleep_on_connection(Steady::time_point until);
  // A tick's wait at the real pace: to the boundary whatever comes. True
  // when a signal ended it early.
  bool sleep_through_tick(Steady::time_point until);
  bool x_queue_holds() const;
  bool x_events_waiting();
  // The same, asking only as much as what the last sleep `seen` leaves
  // unknown (plan_look).
  bool x_events_came(SocketSeen seen);
  // True when input came.
  bool look(const Handler& handle);

  void* display_ = nullptr;  // the X connection, or null
  int fd_ = -1;
  WaitPlan plan_;
  bool written_ = true;
  // What the sleep just before the next look learnt of the socket.
  SocketSeen seen_ = SocketSeen::unknown;
  Steady::time_point last_look_{};
  // SDL does some of its work only as it pumps (pump_gap).
  Steady::time_point next_pump_{};
};
