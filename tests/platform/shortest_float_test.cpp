/*
 * Compares write_shortest_float with std::to_chars, first on chosen values and then over a wide
 * sweep of bit patterns. Results must agree in every character, the exponent form included.
 */
#include "platform/shortest_float.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string shortest(float value) {
  char text[32];
  return std::string(text, write_shortest_float(text, value));
}

std::string from_library(float value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(ShortestFloat, ChoosesFormsAsToCharsDoes) {
  // The shorter form wins and a tie goes to the fixed one: 0.0001 loses to 1e-04, but 0.00015 and
  // 1.5e-04 both take 7 characters.
  const std::pair<float, const char*> cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {0.1f, "0.1"},
      {1e-4f, "1e-04"},
      {1.5e-4f, "0.00015"},
      {123456.79f, "123456.79"},
      {1e10f, "1e+10"},
      {33554688.0f, "33554688"},
      {3.4028235e38f, "3.4028235e+38"},
      {1e-45f, "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(shortest(value), text) << text;
}

// Every exponent, both signs, and a spread of mantissas against the C++ library.
TEST(ShortestFloat, MatchesToCharsAcrossTheRange) {
  int differences = 0;
  // high holds the sign and the 8 exponent bits, m a mantissa of 23.
  for (uint32_t high = 0; high < 512; ++high) {
    for (uint32_t m = 0; m < (1u << 23); m += 16411) {
      for (uint32_t low : {0u, 1u, 0x7fffffu - m}) {
        const uint32_t bits = (high << 23) | ((m + low) & 0x7fffffu);
        const float value = std::bit_cast<float>(bits);
        // Only a NaN differs from itself.
        if (value != value) continue;
        // Each mismatch is counted, but only the first five are printed.
        if (shortest(value) != from_library(value) && ++differences <= 5)
          ADD_FAILURE() << std::hex << bits << ": " << shortest(value) << " vs "
                        << from_library(value);
      }
    }
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
