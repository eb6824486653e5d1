// The 24-bit random number generator the game draws from.
#pragma once
#include <cstdint>

// The next number of the generator, in [0, 1).
float random_unit();
// Sets bits 8..23 of the generator's state from a number.
void seed_random(float value);

// The generator's state, for tests that need a known draw.
uint32_t random_state();
void set_random_state(uint32_t state);
// Back to the state at program start; for tests.
void reset_random_state();
