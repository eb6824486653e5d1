/*
 * Checks that floats round to the nearest whole number with ties to even, and that the 16-bit
 * range is judged after that rounding. A colour behaves the same way and then keeps its low byte,
 * so -1 becomes 255.
 */
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/test_support.h"

TEST(ToInt16, RoundsToNearestWithTiesToEven) {
  struct Case {
    float value;
    int expected;
  };
  const Case cases[] = {
      {12.5f, 12},         {13.5f, 14},         {-2.5f, -2},      {-3.5f, -4},   {0.5f, 0},
      {1.5f, 2},           {2.4999998f, 2},     {-0.4f, 0},       {319.0f, 319}, {32767.0f, 32767},
      {-32768.0f, -32768}, {-32768.5f, -32768}, {32767.4f, 32767}};
  start_test_platform();
  for (const Case& c : cases) EXPECT_EQ(to_int16(c.value), c.expected) << c.value;
}

TEST(ToInt16, OutsideSixteenBitsIsAnIllegalFunctionCall) {
  // 32767.5 ties to the even 32768, one past the top, and -32768.6 rounds to -32769; -32768.5
  // above still ties back into range.
  const float cases[] = {32767.5f, 32768.0f, -32768.6f, -32769.0f, 1e9f, -1e9f, INFINITY, NAN};
  for (float value : cases) {
    start_test_platform();
    EXPECT_EQ(fatal_message_of([&] { to_int16(value); }), "Illegal function call") << value;
  }
}

TEST(ToColour, KeepsTheLowEightBits) {
  struct Case {
    float value;
    int expected;
  };
  const Case cases[] = {{0, 0},    {255, 255},  {256, 0},    {257, 1},
                        {-1, 255}, {42.5f, 42}, {43.5f, 44}, {-256, 0}};
  start_test_platform();
  for (const Case& c : cases) EXPECT_EQ(to_colour(c.value), c.expected) << c.value;
  start_test_platform();
  EXPECT_EQ(fatal_message_of([] { to_colour(40000.0f); }), "Illegal function call");
}
