// Key polls, clock reads and the pause.
//
// The clock needs to know when the program is busy-waiting: a clock read right
// after a clock read of the same tick, with only empty key polls between, or an
// empty key poll right after another one. Then time moves on (the virtual clock
// a tick, the window's after a sleep) before the answer.
#include "platform/keyboard.h"

#include <cmath>

#include "platform/internal.h"
#include "platform/program_clock.h"

namespace {
bool other_call_since_clock_read = true;
bool have_clock_read = false;
uint32_t last_clock_tick = 0;
bool last_call_empty_poll = false;
}  // namespace

void note_platform_call() {
  other_call_since_clock_read = true;
  last_call_empty_poll = false;
}

void reset_keyboard_state() {
  other_call_since_clock_read = true;
  have_clock_read = false;
  last_clock_tick = 0;
  last_call_empty_poll = false;
}

static std::string key_text_of(Keystroke key) {
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan_code)};
}

std::string poll_key() {
  pump_clock();
  if (key_buffer.empty() && last_call_empty_poll) idle_clock();
  if (key_buffer.empty()) {
    last_call_empty_poll = true;
    return {};
  }
  const Keystroke taken = key_buffer.front();
  key_buffer.pop_front();
  note_platform_call();
  return key_text_of(taken);
}

float seconds_since_midnight() {
  pump_clock();
  uint32_t tick = clock_tick_of_day();
  if (have_clock_read && !other_call_since_clock_read && tick == last_clock_tick) {
    idle_clock();
    tick = clock_tick_of_day();
  }
  have_clock_read = true;
  last_clock_tick = tick;
  other_call_since_clock_read = false;
  last_call_empty_poll = false;
  return static_cast<float>(hundredths_at_tick(tick)) / 100.0f;
}

uint64_t ticks_since_start() {
  return clock_ticks();
}

void wait_for_clock_step() {
  const float t0 = seconds_since_midnight();
  for (;;) {
    const float now = seconds_since_midnight();
    if (now > t0 + 0.01f || now < t0) return;
  }
}

void sleep_or_key(float seconds) {
  note_platform_call();
  const float length = std::nearbyint(18.0f * seconds + seconds / 5.0f);
  const uint32_t ticks = length > 0.0f ? static_cast<uint32_t>(length) : 0u;
  sleep_clock_or_key(ticks);
}
