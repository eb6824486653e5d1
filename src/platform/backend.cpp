// The backend in use, the key buffer it fills, and the reset for tests.
#include "platform/backend.h"

#include <cstdlib>

#include "platform/internal.h"
#include "platform/random.h"
#include "platform/screen.h"

std::deque<BufferedKey> key_buffer;
KeyObserver* key_observer = nullptr;

namespace {
Backend* current_backend = nullptr;
}

uint32_t hundredths_at_tick(uint32_t tick) {
  // The PC timer runs at 1193182 / 65536 Hz; DOS shows its count as hundredths.
  return static_cast<uint32_t>(static_cast<uint64_t>(tick) * 6553600u / 1193182u);
}

void set_backend(Backend* b) {
  current_backend = b;
}

Backend& backend() {
  if (current_backend == nullptr) std::abort();  // the program installs one before anything runs
  return *current_backend;
}

void deliver_key(Keystroke key) {
  key_buffer.push_back(BufferedKey{key, std::nullopt});
}

void set_key_observer(KeyObserver* observer) {
  key_observer = observer;
}

void reset_platform() {
  screen = Screen{};
  key_buffer.clear();
  key_observer = nullptr;
  reset_keyboard_state();
  reset_random_state();
  reset_file_state();
  reset_program_state();
}
