// Shared helpers for the unit tests: a hand-driven backend and the fatal path.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/session/headless.h"

// A clock that moves only while the program waits, keys pushed by the test,
// both through the program's gate. After a long wait with nothing to deliver it
// asks the program to quit, so a test that waits for a key it never gets still
// ends.
class TestBackend : public VirtualClock {
 public:
  double wait_until(double until) override;
  void finish(int status) override { finished_status = status; }

  // The clock: ticks since start, and the tick of day at the start (set before
  // the first clock read).
  uint64_t elapsed() const;
  void set_start_tick(uint32_t tick);
  // Keys that arrive when the clock reaches the given tick since start.
  void key_at(uint64_t tick, Keystroke key);

  uint64_t quit_after = 100000;  // waits before the backend gives up
  std::optional<int> finished_status;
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
