#include "support/test_support.h"

#include <gtest/gtest.h>

#include "platform/program.h"
#include "platform/screen.h"

uint32_t TestBackend::tick_of_day() {
  return static_cast<uint32_t>((start_tick + elapsed) % ticks_per_day);
}

uint64_t TestBackend::ticks_since_start() {
  return elapsed;
}

void TestBackend::key_at(uint64_t tick, Keystroke key) {
  if (tick <= elapsed) {
    deliver_key(key);
    return;
  }
  scheduled.emplace_back(tick, key);
}

void TestBackend::advance(uint64_t ticks) {
  for (uint64_t i = 0; i < ticks; ++i) {
    ++elapsed;
    while (!scheduled.empty() && scheduled.front().first <= elapsed) {
      deliver_key(scheduled.front().second);
      scheduled.pop_front();
    }
  }
}

void TestBackend::idle() {
  if (quit_after-- == 0) quit_requested();
  advance();
}

std::optional<uint64_t> TestBackend::sleep_or_key_ticks(uint32_t ticks) {
  for (uint32_t i = 0; i < ticks; ++i) {
    const bool due = !scheduled.empty() && scheduled.front().first <= elapsed + 1;
    advance();
    if (due) return elapsed;
  }
  return std::nullopt;
}

TestBackend& start_test_platform() {
  static TestBackend* current = nullptr;
  delete current;
  current = new TestBackend;
  reset_platform();
  set_backend(current);
  return *current;
}

std::optional<std::string> fatal_message_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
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
