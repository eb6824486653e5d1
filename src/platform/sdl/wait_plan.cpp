#include "platform/sdl/wait_plan.h"

using std::chrono::milliseconds;

namespace {
// A paused program still looks at the signals this often.
constexpr milliseconds longest_sleep{500};
// On X a controller's buttons come only through SDL's pump: a tick late at most.
constexpr milliseconds controller_nap{55};
}  // namespace

WaitPlan plan_waits(DisplayKind display, bool controller_open) {
  // SDL's own wait pumps as it sleeps, a controller's buttons too.
  if (display == DisplayKind::other) return WaitPlan{Sleeper::sdl, false, true, longest_sleep};
  if (controller_open) return WaitPlan{Sleeper::x_socket, false, true, controller_nap};
  return WaitPlan{Sleeper::x_socket, true, false, longest_sleep};
}

LookStep plan_look(bool written, bool queue_held, SocketSeen seen) {
  if (written || queue_held || seen == SocketSeen::readable) return LookStep::read;
  if (seen == SocketSeen::quiet) return LookStep::none;
  return LookStep::poll_first;
}

TickSleep plan_tick_sleep(bool written, bool queue_held) {
  return written || queue_held ? TickSleep::on_clock : TickSleep::on_socket;
}

milliseconds pump_gap(bool events_came, bool controller_support) {
  // A change of focus is told at a pump 200 ms after it came (and by then,
  // in play, the next key has pumped anyway); a controller plugged in is
  // seen only as SDL pumps, once its support is on.
  if (events_came || controller_support) return milliseconds(1000);
  // SDL keeps the screensaver off as it pumps, every 30 s.
  return milliseconds(10000);
}
