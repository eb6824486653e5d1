#include "platform/web/replay_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/session/input_gate.h"
#include "platform/web/page.h"
#include "platform/web/presenter.h"

namespace {
// The browser gets its turn this often while the run goes as fast as it can, so
// the page stays alive and shows the run.
constexpr double ms_between_turns = 30;
constexpr double ms_per_tick = 65536000.0 / 1193182.0;
// A paused replay looks at the page this often at most.
constexpr double longest_sleep_ms = 500;
}  // namespace

ReplayBackend::ReplayBackend(std::optional<uint64_t> stop, bool real_pace)
    : stop_(stop), real_pace_(real_pace), start_ms_(page_steady_ms()), last_turn_ms_(start_ms_) {}

double ReplayBackend::wall_ticks() {
  return real_pace_ ? (page_steady_ms() - start_ms_) / ms_per_tick : wall_;
}

void ReplayBackend::at_tick_boundary(uint64_t /*tick*/) {
  if (input_gate().jumping()) give_page_a_turn_now_and_then();
}

// The clock is about to reach `tick`: the picture is the one --screenshot-at
// saves there.
void ReplayBackend::hold_if_stop_reached(uint64_t tick) {
  if (!stop_ || tick < *stop_) return;
  present_screen();
  tell_page_stopped(tick);
  wait_on_page_forever();
}

void ReplayBackend::give_page_a_turn_now_and_then() {
  if (page_steady_ms() - last_turn_ms_ < ms_between_turns) return;
  present_screen();
  wait_on_page(0);
  last_turn_ms_ = page_steady_ms();
}

// Returns `until` once the page's clock has passed it, never later: a replay
// that fell behind catches up tick by tick, with no tick skipped.
double ReplayBackend::wait_on_page_until(double until) {
  for (;;) {
    const double now = wall_ticks();
    if (now >= until) {
      give_page_a_turn_now_and_then();
      return until;
    }
    if (input_gate().wake_wanted()) return now;
    present_screen();
    wait_on_page(std::min(longest_sleep_ms, (until - now) * ms_per_tick));
    last_turn_ms_ = page_steady_ms();
  }
}

double ReplayBackend::wait_while_paused() {
  for (;;) {
    const double now = wall_ticks();
    if (input_gate().wake_wanted()) return now;
    present_screen();
    wait_on_page(longest_sleep_ms);
  }
}

double ReplayBackend::wait_until(double until) {
  if (!std::isfinite(until)) return wait_while_paused();
  hold_if_stop_reached(input_gate().now() + 1);
  if (real_pace_) return wait_on_page_until(until);
  give_page_a_turn_now_and_then();
  wall_ = std::max(wall_, until);
  return wall_;
}

void ReplayBackend::finish(int status) {
  present_screen();
  tell_page_finished(status);
}
