// Ticks are counted as the PC counts them, 1193182 / 65536 a second from local
// midnight; the whole-millisecond arithmetic below is exact.
#include "platform/web/live_backend.h"

#include "platform/web/page.h"
#include "platform/web/presenter.h"
#include "platform/web/record_store.h"

namespace {

constexpr int64_t ms_per_day = 86400000;
constexpr uint64_t timer_hz_numerator = 1193182;    // ticks per 65536 seconds
constexpr uint64_t ms_per_65536_seconds = 65536000;

uint64_t ticks_in(uint64_t ms) { return ms * timer_hz_numerator / ms_per_65536_seconds; }

// The first whole millisecond at which the tick count reaches tick.
uint64_t ms_of_tick(uint64_t tick) {
  return (tick * ms_per_65536_seconds + timer_hz_numerator - 1) / timer_hz_numerator;
}

int64_t day_start(int64_t local_ms) { return local_ms - ((local_ms % ms_per_day) + ms_per_day) % ms_per_day; }

}  // namespace

LiveBackend::LiveBackend() {
  const int64_t now = page_local_ms();
  start_day_ms_ = day_start(now);
  start_tick_ = ticks_in(static_cast<uint64_t>(now - start_day_ms_));
}

uint32_t LiveBackend::tick_of_day() {
  const int64_t now = page_local_ms();
  const uint64_t in_day = static_cast<uint64_t>(now - day_start(now));
  return static_cast<uint32_t>(ticks_in(in_day) % ticks_per_day);
}

uint64_t LiveBackend::ticks_since_start() {
  const int64_t since_day = page_local_ms() - start_day_ms_;
  const uint64_t tick = since_day < 0 ? 0 : ticks_in(static_cast<uint64_t>(since_day));
  if (tick > start_tick_ && tick - start_tick_ > latest_tick_) latest_tick_ = tick - start_tick_;
  return latest_tick_;
}

bool LiveBackend::take_pressed_keys() {
  const bool any = !pressed_.empty();
  for (const PageKey& k : pressed_)
    if (k.kind == PageKeyKind::keystroke) deliver_key(k.key);
  pressed_.clear();
  return any;
}

void LiveBackend::leave_if_page_closes() {
  // Closing the page leaves as closing the window does: the record is updated
  // if a game runs. The page waits for this, so no wait may sleep from here on.
  if (page_is_leaving()) quit_requested();
}

void LiveBackend::give_page_its_turn(double ms) {
  present_screen();
  keep_record_if_changed();
  wait_on_page(ms);
  leave_if_page_closes();
}

void LiveBackend::pump() { take_pressed_keys(); }

void LiveBackend::idle() {
  leave_if_page_closes();
  take_pressed_keys();
  const int64_t now = page_local_ms();
  const uint64_t in_day = static_cast<uint64_t>(now - day_start(now));
  const uint64_t next_tick_ms = ms_of_tick(ticks_in(in_day) + 1);
  give_page_its_turn(static_cast<double>(next_tick_ms - in_day));
  take_pressed_keys();
}

std::optional<uint64_t> LiveBackend::sleep_or_key_ticks(uint32_t ticks) {
  leave_if_page_closes();
  take_pressed_keys();  // typed before the pause: these do not cut it
  const uint64_t end = ticks_since_start() + ticks;
  for (;;) {
    const uint64_t now = ticks_since_start();
    if (now >= end) return std::nullopt;
    const int64_t since_day = page_local_ms() - start_day_ms_;
    const double ms = static_cast<double>(ms_of_tick(start_tick_ + end)) - static_cast<double>(since_day);
    give_page_its_turn(ms);
    if (take_pressed_keys()) return ticks_since_start();
  }
}

void LiveBackend::finish(int status) {
  present_screen();
  keep_record_if_changed();
  tell_page_finished(status);
}
