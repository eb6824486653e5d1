// Time: sleeping on the real clock until the gate's next tick is due.
#include <algorithm>
#include <cmath>

#include "platform/sdl/window_backend.h"

namespace window_backend {

namespace {
// Without a wait for a long while the picture still shows now and then.
constexpr milliseconds longest_unshown{100};
}  // namespace

// Sleeps until the wall clock reaches `until`, taking events and showing the
// picture meanwhile; at the real pace the picture is always on show before it
// returns. Faster, it is shown at most once a refresh.
double WindowBackend::wait_until(double until) {
  InputGate& gate = input_gate();
  const bool endless = !std::isfinite(until);
  const Steady::time_point boundary =
      endless ? Steady::time_point::max() : clock_->moment_of(until);
  // What came while the game ran (not when the last look was a moment ago).
  controllers_.look(Steady::now());
  if (events_->take(handler_)) after_events();
  for (;;) {
    Steady::time_point now = Steady::now();
    if (picture_changed() && (shown_.refresh_due(now) || (now >= boundary && gate.real_pace()))) {
      show_picture();
      now = Steady::now();
    }
    if (now >= boundary) return std::max(clock_->position_at(now), until);
    if (gate.wake_wanted()) return clock_->position_at(now);
    Steady::time_point wake = boundary;
    if (picture_changed()) wake = std::min(wake, shown_.next_refresh());
    controllers_.look(now);
    // Keys reach the game only at the next tick boundary, so at the real pace
    // what comes in meanwhile can wait for it.
    events_->wait(wake, !endless && gate.real_pace(), handler_);
    after_events();
  }
}

void WindowBackend::pump() {
  const Steady::time_point now = Steady::now();
  controllers_.look(now);
  if (events_->take(handler_)) after_events();
  if (picture_changed() && shown_.unshown_for(now) >= longest_unshown) show_picture();
  // A program that stops waiting altogether can still be closed.
  if (leaving_.overdue(input_gate().quit_pending(), now)) input_gate().quit_now();
}

}  // namespace window_backend
