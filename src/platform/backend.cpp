// The key buffer the gate fills, the clock's hundredths, and the reset for tests.
#include "platform/backend.h"

#include "platform/input_gate.h"
#include "platform/internal.h"
#include "platform/random.h"
#include "platform/screen.h"

std::deque<Keystroke> key_buffer;

uint32_t hundredths_at_tick(uint32_t tick) {
  // The PC timer runs at 1193182 / 65536 Hz; DOS shows its count as hundredths.
  return static_cast<uint32_t>(static_cast<uint64_t>(tick) * 6553600u / 1193182u);
}

void deliver_key(Keystroke key) {
  key_buffer.push_back(key);
}

void restart_platform() {
  screen = Screen{};
  key_buffer.clear();
  reset_keyboard_state();
  reset_random_state();
  reset_file_state();
  reset_program_state();
  input_gate().restart();
}

void reset_platform() {
  screen = Screen{};
  key_buffer.clear();
  input_gate().reset();
  reset_keyboard_state();
  reset_random_state();
  reset_file_state();
  reset_program_state();
}
