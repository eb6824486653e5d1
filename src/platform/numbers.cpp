#include "platform/numbers.h"

#include <cmath>

#include "platform/program.h"

int to_int16(float value) {
  // The default rounding mode is to nearest, ties to even: 12.5 -> 12, 13.5 -> 14.
  const float rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0f && rounded <= 32767.0f)) fatal_error("Illegal function call");
  return static_cast<int>(rounded);
}

uint8_t to_colour(float value) { return static_cast<uint8_t>(to_int16(value) & 0xFF); }
