// Time: sleeping until the next tick, and what happens when the clock moves on.
#include <algorithm>

#include "platform/sdl/window_backend.h"

namespace window_backend {

namespace {
// Without a wait for a long while the picture still shows now and then.
constexpr milliseconds longest_unshown{100};
// A late program catches up one tick a wait, as the headless clock moves, so a
// recorded session replays the same game; only a stall longer than this (a
// suspended machine) is skipped over.
constexpr uint64_t longest_catch_up = 36;  // about two seconds
}  // namespace

// Sleeps until the clock passes `tick`, taking events and showing the picture
// meanwhile; the picture is always on show before it returns. Returns the next
// tick, at once if the program is late.
uint64_t WindowBackend::wait_for_tick_after(uint64_t tick) {
  const Steady::time_point boundary = clock_->start_of(tick + 1);
  for (;;) {
    take_events();
    Steady::time_point now = Steady::now();
    if (picture_changed() && (now - last_shown_ >= refresh_ || now >= boundary)) {
      show_picture();
      now = Steady::now();
    }
    if (now >= boundary) {
      const uint64_t reached = clock_->ticks_at(now);
      if (reached > tick + longest_catch_up) return reached;
      if (reached > tick) return tick + 1;
    }
    Steady::time_point until = boundary;
    if (picture_changed()) until = std::min(until, last_shown_ + refresh_);
    const auto left = std::chrono::ceil<milliseconds>(until - now).count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<int64_t>(left, 1)))) handle(e);
  }
}

// The clock reaches `tick`, as the headless runner's does: the picture as it
// stood is saved if asked, the keys due arrive, then a request to quit is
// granted. True when a key or a lone modifier arrived.
bool WindowBackend::move_clock_to(uint64_t tick) {
  now_tick_ = tick;
  if (screenshot_wanted_) save_screenshot();
  repeat_held_button();
  const bool arrived = deliver_due_keys();
  if (quit_due_ && *quit_due_ <= now_tick_) {
    quit_due_.reset();
    quitting_ = true;
    recorder_.comment("quit at " + std::to_string(now_tick_));
    quit_requested();
  }
  return arrived;
}

bool WindowBackend::deliver_due_keys() {
  if (options_.replay) {
    const auto& keys = options_.replay->keys;
    for (; next_scripted_ < keys.size() && keys[next_scripted_].tick <= now_tick_; ++next_scripted_)
      pending_.push_back(PendingKey{now_tick_, keys[next_scripted_].key, Steady::now()});
    // The script has played out: the keyboard is the player's again.
    if (next_scripted_ == keys.size()) replaying_ = false;
  }
  bool arrived = false;
  while (!pending_.empty() && pending_.front().due <= now_tick_) {
    const PendingKey k = pending_.front();
    pending_.pop_front();
    if (k.key) deliver_key(*k.key);
    if (latency_log_ != nullptr) awaiting_picture_.emplace_back(screen.version, k.arrived);
    arrived = true;
  }
  return arrived;
}

void WindowBackend::pump() {
  const Steady::time_point now = Steady::now();
  if (now - last_events_ >= milliseconds(1)) take_events();
  if (picture_changed() && now - last_shown_ >= longest_unshown) show_picture();
  // A program that stops waiting altogether can still be closed.
  if (quit_due_ && now - quit_asked_ >= std::chrono::seconds(1)) move_clock_to(*quit_due_);
}

void WindowBackend::idle() {
  move_clock_to(wait_for_tick_after(now_tick_));
}

std::optional<uint64_t> WindowBackend::sleep_or_key_ticks(uint32_t ticks) {
  const uint64_t end = now_tick_ + ticks;
  while (now_tick_ < end)
    if (move_clock_to(wait_for_tick_after(now_tick_))) return now_tick_;
  return std::nullopt;
}

}  // namespace window_backend
