// Time: sleeping on the real clock until the gate's next tick is due.
#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/sdl/window_backend.h"

namespace window_backend {

namespace {
// Without a wait for a long while the picture still shows now and then.
constexpr milliseconds longest_unshown{100};
// A paused program wakes this often at most, to look at the signals.
constexpr milliseconds longest_sleep{500};
}  // namespace

namespace {

// False when a signal ended the sleep early.
bool sleep_until(Steady::time_point when) {
  const auto since_boot = when.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_boot);
  timespec at{};
  at.tv_sec = static_cast<time_t>(seconds.count());
  at.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since_boot - seconds).count());
  // The steady clock is CLOCK_MONOTONIC.
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == 0;
}

}  // namespace

// Sleeps until the wall clock reaches `until`, taking events and showing the
// picture meanwhile; at the real pace the picture is always on show before it
// returns. Faster, it is shown at most once a refresh.
double WindowBackend::wait_until(double until) {
  InputGate& gate = input_gate();
  const bool endless = !std::isfinite(until);
  const Steady::time_point boundary =
      endless ? Steady::time_point::max() : clock_->moment_of(until);
  bool input = false;  // the connection has something to take
  bool quiet = false;  // nothing came in during the last sleep
  for (;;) {
    // Events taken a moment ago, at the boundary this wait follows, are not looked for again.
    Steady::time_point now = Steady::now();
    if (!quiet && (input || now - last_events_ >= milliseconds(1)) && take_events(now))
      now = Steady::now();
    if (picture_changed() &&
        (now - last_shown_ >= refresh_ || (now >= boundary && gate.real_pace()))) {
      show_picture();
      now = Steady::now();
    }
    if (now >= boundary) return std::max(clock_->position_at(now), until);
    if (gate.wake_wanted()) return clock_->position_at(now);
    Steady::time_point wake = std::min(boundary, now + longest_sleep);
    if (picture_changed()) wake = std::min(wake, last_shown_ + refresh_);
    if (x_ && x_->usable() && controller_ == nullptr && !endless && gate.real_pace()) {
      // Keys reach the game only at the next tick boundary, so a tick's wait
      // sleeps to it and takes there whatever came in meanwhile: one wake a
      // tick however many keys, clicks and pointer moves come, and none for
      // the server's replies to the picture's requests.
      input = !sleep_until(wake) || x_->has_input();
      quiet = !input;
      x_quiet_ = quiet;
      continue;
    }
    const int left =
        static_cast<int>(std::max<int64_t>(std::chrono::ceil<milliseconds>(wake - now).count(), 1));
    if (x_ && x_->usable()) {
      // A controller's buttons come only through SDL's pump: a tick at most.
      input = x_->wait(controller_ != nullptr ? std::min(left, 55) : left);
      continue;
    }
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, left)) handle(e);
  }
}

void WindowBackend::pump() {
  const Steady::time_point now = Steady::now();
  if (now - last_events_ >= milliseconds(1)) take_events(now);
  if (picture_changed() && now - last_shown_ >= longest_unshown) show_picture();
  // A program that stops waiting altogether can still be closed.
  if (input_gate().quit_pending() && now - quit_asked_ >= std::chrono::seconds(1))
    input_gate().quit_now();
}

}  // namespace window_backend
