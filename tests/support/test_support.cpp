/*
 * Puts one virtual-clock backend at a time behind the program's input gate and reads back what a
 * test body left on the screen or ended with. A static pointer owns the backend, so each start
 * deletes the previous one, and a reference kept from an earlier start dangles.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/screen.h"
#include "platform/session/input_gate.h"

double TestBackend::wait_until(double until) {
  // With quit_after at 2, the third wait asks to quit; the counter then wraps to the largest
  // uint64_t, so later waits don't ask again.
  if (quit_after-- == 0) input_gate().ask_quit();
  return VirtualClock::wait_until(until);
}

uint64_t TestBackend::elapsed() const {
  return input_gate().now();
}

void TestBackend::set_start_tick(uint32_t tick) {
  GateOptions options;
  options.start_tick_of_day = tick;
  std::string error;
  input_gate().start(*this, std::move(options), error);
}

void TestBackend::key_at(uint64_t tick, Keystroke key) {
  input_gate().schedule_key(tick, key);
}

TestBackend& start_test_platform() {
  static TestBackend* current = nullptr;
  delete current;
  current = new TestBackend;
  reset_platform();
  current->set_start_tick(0);
  return *current;
}

std::optional<std::string> fatal_message_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    // EXPECT, not ASSERT: a wrong status fails the test, yet the last fatal message is still
    // returned.
    EXPECT_EQ(end.status, 1) << "the program ended, but not with a fatal error";
    return last_fatal_message();
  }
  return std::nullopt;
}

int count_pixels(int colour) {
  int n = 0;
  for (uint8_t p : screen.pixels) n += p == colour ? 1 : 0;
  return n;
}

TestBackend& start_graphics_test() {
  TestBackend& b = start_test_platform();
  set_graphics_mode();
  return b;
}

PixelSet pixels_of(int colour) {
  PixelSet found;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      if (pixel_at(x, y) == colour) found.insert({x, y});
  return found;
}
