#include "platform/web/replay_backend.h"

#include <cmath>

#include "platform/web/page.h"
#include "platform/web/presenter.h"

namespace {
// The browser gets its turn this often, so the page stays alive and shows the run.
constexpr double ms_between_turns = 30;
constexpr double ms_per_tick = 65536000.0 / 1193182.0;
// A paused replay looks at the page this often at most.
constexpr double longest_pause_turn_ms = 500;
}  // namespace

ReplayBackend::ReplayBackend(std::optional<uint64_t> stop, bool real_pace)
    : stop_(stop), real_pace_(real_pace), start_ms_(page_steady_ms()), last_turn_ms_(start_ms_) {}

// The clock is about to reach `tick`: the picture is the one --screenshot-at
// saves there.
void ReplayBackend::hold_if_stop_reached(uint64_t tick) {
  if (!stop_ || tick < *stop_) return;
  present_screen();
  tell_page_stopped(tick);
  for (;;) wait_on_page(1e9);
}

void ReplayBackend::show_progress(uint64_t tick) {
  const double now = page_steady_ms();
  if (real_pace_) {
    const double due = start_ms_ + static_cast<double>(tick) * ms_per_tick;
    if (now >= due) return;
    present_screen();
    wait_on_page(due - now);
    return;
  }
  if (now - last_turn_ms_ < ms_between_turns) return;
  present_screen();
  wait_on_page(0);
  last_turn_ms_ = page_steady_ms();
}

double ReplayBackend::wait_until(double until) {
  // Paused: the page has its turn until it plays on, and the real pace then
  // goes on from where it stood.
  if (!std::isfinite(until)) {
    present_screen();
    const double from = page_steady_ms();
    wait_on_page(longest_pause_turn_ms);
    const double paused = page_steady_ms() - from;
    start_ms_ += paused;
    last_turn_ms_ += paused;
    return VirtualClock::wait_until(until);
  }
  if (until > 0) {
    const auto tick = static_cast<uint64_t>(std::ceil(until));
    hold_if_stop_reached(tick);
    show_progress(tick);
  }
  return VirtualClock::wait_until(until);
}

void ReplayBackend::finish(int status) {
  present_screen();
  tell_page_finished(status);
}
