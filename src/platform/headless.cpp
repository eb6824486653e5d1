/*
 * Runs the program against a counter instead of a real clock. Time passes only in advance, reached
 * through idle and sleep_or_key_ticks, and each step logs the old picture, moves the tick, takes
 * the screenshots due, then delivers the keys due. The same script therefore meets the program at
 * the same ticks on every run.
 */
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/png.h"
#include "platform/screen.h"

HeadlessBackend::HeadlessBackend(HeadlessOptions options) : options_(std::move(options)) {
  // take_due_screenshots walks this list once with an index, so it must ascend; stable, so shots
  // for one tick keep their given order.
  std::stable_sort(options_.screenshots_at.begin(), options_.screenshots_at.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const uint64_t last_key = options_.script.keys.empty() ? 0 : options_.script.keys.back().tick;
  // A last key at tick 51 ends the run at 1051; a script without keys ends it at 1000.
  until_ = options_.until.value_or(last_key + 1000);
  frame_log_.open_from_environment();
  take_due_screenshots();  // tick 0: the screen as the program starts
  deliver_due_keys();
}

uint32_t HeadlessBackend::tick_of_day() {
  return static_cast<uint32_t>((options_.script.start_tick + elapsed_) % ticks_per_day);
}

// The picture as it stands when the clock reaches each screenshot's tick.
void HeadlessBackend::take_due_screenshots() {
  if (options_.watcher != nullptr) options_.watcher->tick_reached(elapsed_, screen);
  auto& shots = options_.screenshots_at;
  while (next_screenshot_ < shots.size() && shots[next_screenshot_].first <= elapsed_) {
    std::string error;
    if (!write_screen_png(shots[next_screenshot_].second, screen, error))
      std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
    // Moves on after a failed write too, so a bad path is reported once and not retried.
    ++next_screenshot_;
  }
}

bool HeadlessBackend::deliver_due_keys() {
  bool arrived = false;
  const auto& keys = options_.script.keys;
  while (next_key_ < keys.size() && keys[next_key_].tick <= elapsed_) {
    // A modifier pressed alone has no keystroke to deliver but still counts as an arrival, so it
    // ends a sleep.
    if (keys[next_key_].key) deliver_key(*keys[next_key_].key);
    arrived = true;
    ++next_key_;
  }
  return arrived;
}

bool HeadlessBackend::advance() {
  frame_log_.note(elapsed_);  // the picture as the tick ends
  ++elapsed_;
  take_due_screenshots();
  const bool arrived = deliver_due_keys();
  if (elapsed_ >= until_) quit_requested();
  return arrived;
}

std::optional<uint64_t> HeadlessBackend::sleep_or_key_ticks(uint32_t ticks) {
  // Stops at the first tick that brings a key; zero ticks return at once without moving the clock.
  for (uint32_t i = 0; i < ticks; ++i)
    if (advance()) return elapsed_;
  return std::nullopt;
}

void HeadlessBackend::finish(int /*status*/) {
  if (options_.watcher != nullptr) options_.watcher->run_ended(elapsed_);
  if (!options_.screenshot) return;
  std::string error;
  if (!write_screen_png(*options_.screenshot, screen, error))
    std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
}
