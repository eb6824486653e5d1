// Ticks since start are counted from local midnight of the first day, so that
// within that day they change exactly when the tick of day does.
#include "platform/web/live_backend.h"

#include <algorithm>

#include "platform/web/page.h"
#include "platform/web/page_clock.h"
#include "platform/web/presenter.h"
#include "platform/web/record_store.h"

LiveBackend::LiveBackend() {
  const int64_t now = page_local_ms();
  start_day_ms_ = local_midnight(now);
  start_tick_ = ticks_in_ms(static_cast<uint64_t>(now - start_day_ms_));
}

uint32_t LiveBackend::tick_of_day() {
  return tick_of_day_at(page_local_ms());
}

uint64_t LiveBackend::ticks_since_start() {
  const int64_t since_day = page_local_ms() - start_day_ms_;
  const uint64_t tick = since_day < 0 ? 0 : ticks_in_ms(static_cast<uint64_t>(since_day));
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

void LiveBackend::pump() {
  take_pressed_keys();
}

void LiveBackend::idle() {
  leave_if_page_closes();
  take_pressed_keys();
  // Until the tick of day moves on: the next tick, or midnight.
  const int64_t now = page_local_ms();
  const uint64_t in_day = static_cast<uint64_t>(now - local_midnight(now));
  const uint64_t next = std::min<uint64_t>(first_ms_of_tick(ticks_in_ms(in_day) + 1), ms_per_day);
  give_page_its_turn(static_cast<double>(next - in_day));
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
    const double ms =
        static_cast<double>(first_ms_of_tick(start_tick_ + end)) - static_cast<double>(since_day);
    give_page_its_turn(ms);
    if (take_pressed_keys()) return ticks_since_start();
  }
}

void LiveBackend::finish(int status) {
  present_screen();
  keep_record_if_changed();
  tell_page_finished(status);
}
