#include "platform/web/replay_backend.h"

#include "platform/web/page.h"
#include "platform/web/presenter.h"

namespace {
// The browser gets its turn this often, so the page stays alive and shows the run.
constexpr double ms_between_turns = 30;
constexpr double ms_per_tick = 65536000.0 / 1193182.0;
}  // namespace

ReplayBackend::ReplayBackend(HeadlessOptions options, std::optional<uint64_t> stop, bool real_pace)
    : HeadlessBackend(std::move(options)),
      stop_(stop),
      real_pace_(real_pace),
      start_ms_(page_steady_ms()),
      last_turn_ms_(start_ms_) {}

void ReplayBackend::hold_if_stop_reached() {
  if (!stop_ || ticks_since_start() < *stop_) return;
  present_screen();
  tell_page_stopped(ticks_since_start());
  for (;;) wait_on_page(1e9);
}

void ReplayBackend::show_progress() {
  const double now = page_steady_ms();
  if (real_pace_) {
    const double due = start_ms_ + static_cast<double>(ticks_since_start()) * ms_per_tick;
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

void ReplayBackend::idle() {
  HeadlessBackend::idle();
  hold_if_stop_reached();
  show_progress();
}

// One tick at a time, so that a stop can fall inside a pause.
std::optional<uint64_t> ReplayBackend::sleep_or_key_ticks(uint32_t ticks) {
  for (uint32_t i = 0; i < ticks; ++i) {
    const std::optional<uint64_t> cut = HeadlessBackend::sleep_or_key_ticks(1);
    hold_if_stop_reached();
    if (cut) return cut;
    show_progress();
  }
  return std::nullopt;
}

void ReplayBackend::finish(int status) {
  HeadlessBackend::finish(status);
  present_screen();
  tell_page_finished(status);
}
