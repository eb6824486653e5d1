// A key a backend sees held down with no repeats of its own (a pad's
// direction) repeats as a held keyboard key would: after a pause, once a tick.
#pragma once
#include <chrono>
#include <optional>

#include "platform/backend.h"

class HeldKey {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds repeat_delay{400};

  // Held from `now`, in place of any key held before.
  void press(Keystroke key, Clock::time_point now) {
    key_ = key;
    since_ = now;
  }
  // Let go: only the key held ends its repeat.
  void release(Keystroke key) {
    if (key_ == key) key_.reset();
  }
  void release_all() { key_.reset(); }
  // The key a tick at `now` repeats: none before the pause is over.
  std::optional<Keystroke> repeat_at(Clock::time_point now) const {
    if (key_ && now - since_ >= repeat_delay) return key_;
    return std::nullopt;
  }

 private:
  std::optional<Keystroke> key_;
  Clock::time_point since_{};
};
