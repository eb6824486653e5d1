// Shared helpers for the unit tests: a hand-driven backend and the fatal path.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/backend.h"

// A clock that moves only while the program waits, keys pushed by the test.
// After a long wait with nothing to deliver it asks the program to quit, so a
// test that waits for a key it never gets still ends.
class TestBackend : public Backend {
 public:
  uint32_t tick_of_day() override;
  uint64_t ticks_since_start() override;
  void pump() override {}
  void idle() override;
  std::optional<uint64_t> sleep_or_key_ticks(uint32_t ticks) override;
  void finish(int status) override { finished_status = status; }

  void advance(uint64_t ticks = 1);
  // Keys that arrive when the clock reaches the given tick since start.
  void key_at(uint64_t tick, Keystroke key);

  uint32_t start_tick = 0;
  uint64_t elapsed = 0;
  uint64_t quit_after = 100000;  // ticks of waiting before the backend gives up
  std::optional<int> finished_status;
  std::deque<std::pair<uint64_t, Keystroke>> scheduled;
};

// Resets the platform and installs a fresh TestBackend, which it returns.
TestBackend& start_test_platform();

// Runs body; returns the message of the fatal error it ended with, or nullopt
// when it returned normally. Any other program end fails the test.
std::optional<std::string> fatal_message_of(const std::function<void()>& body);

// Keystrokes by name.
inline Keystroke char_key(char c) {
  return Keystroke{static_cast<uint8_t>(c), 0};
}
inline Keystroke ext_key(char scan) {
  return Keystroke{0, static_cast<uint8_t>(scan)};
}

// start_test_platform, then the graphics mode.
TestBackend& start_graphics_test();

// The number of pixels of a colour on the screen, and where they are.
int count_pixels(int colour);
using PixelSet = std::set<std::pair<int, int>>;
PixelSet pixels_of(int colour);
