#include <gtest/gtest.h>

#include <limits>

#include "platform/text.h"

namespace {

struct Case {
  float value;
  const char* text;
};

template <size_t N>
void expect_forms(const Case (&cases)[N]) {
  for (const Case& c : cases) EXPECT_EQ(format_number(c.value), c.text) << c.text;
}

TEST(FormatNumber, PlainAndExponentForms) {
  const Case cases[] = {
      {150.0f, " 150"},
      {1000.0f, " 1000"},
      {0.0f, " 0"},
      {-2.5f, "-2.5"},
      {0.5f, " .5"},
      {0.01f, " .01"},
      {1.2345678e7f, " 1.234568E+07"},
      {1e7f, " 1E+07"},
      {1e-7f, " .0000001"},
      {1e-8f, " 1E-08"},
      {9999999.0f, " 9999999"},
      {1000000.0f, " 1000000"},
      {0.1f, " .1"},
      {123456.7f, " 123456.7"},
      {0.1234567f, " .1234567"},
      {0.01234567f, " 1.234567E-02"},  // seven digits after the point do not reach it
      {1e8f, " 1E+08"},
      {650.0f, " 650"},
  };
  expect_forms(cases);
}

TEST(FormatNumber, NegativeNumbersTakeAMinusInPlaceOfTheSpace) {
  const Case cases[] = {
      {-150.0f, "-150"}, {-0.5f, "-.5"}, {-1e-8f, "-1E-08"}, {-1.2345678e7f, "-1.234568E+07"},
      {-0.0f, " 0"},
  };
  expect_forms(cases);
}

// The seventh digit is rounded from the float's exact value: neither from its
// shortest form nor from a rounded longer form, and half up rather than to even.
TEST(FormatNumber, RoundsTheExactValueHalfUp) {
  const Case cases[] = {
      {1.0236005f, " 1.0236"},    // exactly 1.02360045909...; its shortest form ends in 5
      {1.0000155f, " 1.000015"},  // exactly 1.00001549720...; nine digits would give ...1550
      {1234568.5f, " 1234569"},   // an exact tie goes up
      {0.01f, " .01"},            // 0.0099999997764... carries through every digit
      {1e-4f, " .0001"},          // 0.000099999997473...
      {1e11f, " 1E+11"},          // 99999997952
      {99999.99f, " 99999.99"},   // 99999.9921875 does not carry
      {99999992.0f, " 9.999999E+07"},
  };
  expect_forms(cases);
}

TEST(FormatNumber, ExtremesOfTheFloatRangeKeepTwoExponentDigits) {
  const Case cases[] = {
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      {std::numeric_limits<float>::min(), " 1.175494E-38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
      {-std::numeric_limits<float>::max(), "-3.402823E+38"},
  };
  expect_forms(cases);
}

}  // namespace
