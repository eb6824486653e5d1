// The key buffer the clock fills, the clock's hundredths, and the reset for tests.
#include "platform/backend.h"

#include "platform/internal.h"
#include "platform/program_clock.h"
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

namespace {
void clear_platform_state() {
  screen = Screen{};
  key_buffer.clear();
  reset_keyboard_state();
  reset_random_state();
  reset_file_state();
  reset_program_state();
}
}  // namespace

// The clock starts over last: it delivers the keys of tick 0 into the cleared buffer.
void restart_platform() {
  clear_platform_state();
  restart_clock();
}

// The clock first: its recording closes before the program's state is cleared.
void reset_platform() {
  reset_clock();
  clear_platform_state();
}
