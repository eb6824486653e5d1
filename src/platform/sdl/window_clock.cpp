// Time: sleeping on the real clock until the gate's next tick is due.
#include <algorithm>
#include <cmath>

#include "platform/sdl/window_backend.h"

namespace window_backend {

namespace {
// Without a wait for a long while the picture still shows now and then.
constexpr milliseconds longest_unshown{100};
// A paused program wakes this often at most, to look at the signals.
constexpr milliseconds longest_sleep{500};
}  // namespace

// Sleeps until the wall clock reaches `until`, taking events and showing the
// picture meanwhile; at the real pace the picture is always on show before it
// returns. Faster, it is shown at most once a refresh.
double WindowBackend::wait_until(double until) {
  InputGate& gate = input_gate();
  const bool endless = !std::isfinite(until);
  const Steady::time_point boundary =
      endless ? Steady::time_point::max() : clock_->moment_of(until);
  for (;;) {
    take_events();
    Steady::time_point now = Steady::now();
    if (picture_changed() &&
        (now - last_shown_ >= refresh_ || (now >= boundary && gate.real_pace()))) {
      show_picture();
      now = Steady::now();
    }
    if (now >= boundary) return std::max(clock_->position_at(now), until);
    if (gate.wake_wanted()) return clock_->position_at(now);
    Steady::time_point wake = std::min(boundary, now + longest_sleep);
    if (picture_changed()) wake = std::min(wake, last_shown_ + refresh_);
    const int left =
        static_cast<int>(std::max<int64_t>(std::chrono::ceil<milliseconds>(wake - now).count(), 1));
    if (x_ && x_->usable()) {
      // A controller's buttons come only through SDL's pump: a tick at most.
      const bool input = x_->wait(controller_ != nullptr ? std::min(left, 55) : left);
      // Nothing came in and nothing waits to be shown: the tick is due as it is.
      now = Steady::now();
      if (!input && controller_ == nullptr && !picture_changed() && now >= boundary) {
        if (quit_signal) ask_to_quit();
        return std::max(clock_->position_at(now), until);
      }
      continue;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, left)) handle(e);
  }
}

void WindowBackend::pump() {
  const Steady::time_point now = Steady::now();
  if (now - last_events_ >= milliseconds(1)) take_events();
  if (picture_changed() && now - last_shown_ >= longest_unshown) show_picture();
  // A program that stops waiting altogether can still be closed.
  if (input_gate().quit_pending() && now - quit_asked_ >= std::chrono::seconds(1))
    input_gate().quit_now();
}

}  // namespace window_backend
