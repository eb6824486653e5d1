#include "platform/numbers.h"

#include "platform/program.h"

int to_int16(float value) {
  // Near 1.5 x 2^23 a float has no fraction bits, so the sum is rounded to an integer
  // the hardware's way: nearest, ties to even (12.5 -> 12, 13.5 -> 14). Exact for any
  // value this small; larger ones (and NaN) fail the range test either way.
  constexpr float no_fraction = 12582912.0f;
  const float rounded = (value + no_fraction) - no_fraction;
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) fatal_error("Illegal function call");
  return static_cast<int>(rounded);
}

uint8_t to_colour(float value) {
  return static_cast<uint8_t>(to_int16(value) & 0xFF);
}
