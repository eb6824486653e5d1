// Wall ticks are counted from local midnight of the first day, so that within
// that day they change exactly when the tick of day does.
#include "platform/web/live_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/session/input_gate.h"
#include "platform/web/page.h"
#include "platform/web/page_clock.h"
#include "platform/web/presenter.h"
#include "platform/web/record_store.h"

namespace {
constexpr double ticks_per_ms = 1193182.0 / 65536000.0;
// A paused program looks at the page this often at most.
constexpr double longest_sleep_ms = 500;
}  // namespace

LiveBackend::LiveBackend() {
  const int64_t now = page_local_ms();
  start_day_ms_ = local_midnight(now);
  start_tick_ = ticks_in_ms(static_cast<uint64_t>(now - start_day_ms_));
}

uint32_t LiveBackend::start_tick_of_day() {
  return static_cast<uint32_t>(start_tick_ % ticks_per_day);
}

double LiveBackend::wall_ticks() {
  const auto since_day = static_cast<double>(page_local_ms() - start_day_ms_);
  const double ticks = since_day * ticks_per_ms - static_cast<double>(start_tick_);
  if (ticks > latest_) latest_ = ticks;
  return latest_;
}

bool LiveBackend::leaving() {
  // The page waits for the program to leave, so no wait may sleep from here on.
  if (!page_is_leaving()) return false;
  input_gate().ask_quit();
  return true;
}

void LiveBackend::pump() {
  if (leaving()) input_gate().quit_now();
}

double LiveBackend::wait_until(double until) {
  for (;;) {
    const double now = wall_ticks();
    if (leaving()) return std::isfinite(until) && until > now ? until : now;
    if (now >= until || input_gate().wake_wanted()) return now;
    // The first whole millisecond at which the clock reaches `until`.
    double ms = longest_sleep_ms;
    if (std::isfinite(until)) {
      const double at_ms = std::ceil((until + static_cast<double>(start_tick_)) / ticks_per_ms);
      ms = std::min(ms, at_ms - static_cast<double>(page_local_ms() - start_day_ms_));
    }
    // Only the picture: the record is kept as the game lets go of it
    // (share_record_with_other_tabs), not looked at every tick.
    present_screen();
    if (input_gate().paused()) tell_page_paused();
    wait_on_page(ms);
  }
}

void LiveBackend::finish(int status) {
  present_screen();
  keep_record_if_changed();
  tell_page_finished(status);
}
