// The generator: a 24-bit linear congruential sequence, seeded from a number.
#include "platform/random.h"

#include <cstring>

#include "platform/backend.h"

namespace {
constexpr uint32_t initial_random_state = 327680;
uint32_t generator = initial_random_state;
}  // namespace

float random_unit() {
  note_platform_call();
  // The product of two 24-bit numbers needs 64-bit arithmetic before the mask: 327680 becomes
  // 11837123, a draw of about 0.70555.
  generator = static_cast<uint32_t>((uint64_t{generator} * 16598013u + 12820163u) & 0xFFFFFFu);
  return static_cast<float>(generator) / 16777216.0f;
}

void seed_random(float value) {
  note_platform_call();
  const double widened = static_cast<double>(value);
  uint64_t bits = 0;
  std::memcpy(&bits, &widened, sizeof bits);
  const uint32_t upper = static_cast<uint32_t>(bits >> 32);
  const uint32_t mixed = (upper >> 16) ^ (upper & 0xFFFFu);
  // The low byte survives, so one seed can give different sequences after different draws. Seeding
  // 1 from the initial state: upper is 0x3FF00000, mixed 0x3FF0, the state 0x3FF000.
  generator = (generator & 0xFFu) | (mixed << 8);
}

uint32_t random_state() {
  return generator;
}
void set_random_state(uint32_t state) {
  generator = state & 0xFFFFFFu;
}

void reset_random_state() {
  generator = initial_random_state;
}
