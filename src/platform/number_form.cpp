// The number form: sign, up to seven significant digits, plain or with an exponent.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/text.h"

namespace {

constexpr size_t significant_digits = 7;
constexpr int plain_limit = 7;

// |value| = digits x 10^exponent, digits without leading zeros.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// Every binary32 value has a finite decimal expansion of at most 112 significant
// digits (the smallest subnormals), so this many digits are exact: the rounding
// below then works on the true value and never rounds twice.
constexpr int exact_precision = 120;

Decimal exact_decimal(float magnitude) {
  char text[exact_precision + 16];
  // printf's digits are exact in every C library the program is built with.
  const int written =
      std::snprintf(text, sizeof text, "%.*e", exact_precision, static_cast<double>(magnitude));
  // d.ddd...e+XX
  const std::string_view form(text, static_cast<size_t>(written));
  const size_t e_at = form.find('e');
  Decimal d;
  d.digits.push_back(form[0]);
  d.digits.append(form.substr(2, e_at - 2));
  int scientific_exponent = 0;
  const char* exponent_text = form.data() + e_at + 1;
  if (*exponent_text == '+') ++exponent_text;
  std::from_chars(exponent_text, form.data() + form.size(), scientific_exponent);
  d.exponent = scientific_exponent - static_cast<int>(d.digits.size()) + 1;
  return d;
}

// Half up on the first dropped digit, carrying as far as needed.
void round_to_significant(Decimal& d) {
  if (d.digits.size() <= significant_digits) return;
  const bool round_up = d.digits[significant_digits] >= '5';
  d.exponent += static_cast<int>(d.digits.size() - significant_digits);
  d.digits.resize(significant_digits);
  if (!round_up) return;
  for (size_t i = d.digits.size(); i-- > 0;) {
    if (d.digits[i] != '9') {
      ++d.digits[i];
      return;
    }
    d.digits[i] = '0';
  }
  // All nines: 9999999 became 10000000, kept as 1000000 x 10.
  d.digits.insert(d.digits.begin(), '1');
  d.digits.pop_back();
  ++d.exponent;
}

void strip_trailing_zeros(Decimal& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
}

void append_plain_form(const Decimal& d, std::string& text) {
  const int whole = static_cast<int>(d.digits.size()) + d.exponent;  // digits before the point
  if (d.exponent >= 0) {
    text.append(d.digits).append(static_cast<size_t>(d.exponent), '0');
  } else if (whole >= 1) {
    text.append(d.digits, 0, static_cast<size_t>(whole))
        .append(1, '.')
        .append(d.digits, static_cast<size_t>(whole));
  } else {
    text.append(1, '.').append(static_cast<size_t>(-whole), '0').append(d.digits);
  }
}

void append_exponent_form(const Decimal& d, std::string& text) {
  text.append(1, d.digits[0]);
  if (d.digits.size() > 1) text.append(1, '.').append(d.digits, 1);
  const int power = d.exponent + static_cast<int>(d.digits.size()) - 1;
  text.append(power < 0 ? "E-" : "E+");
  // A binary32 power of ten lies within -45..38: two digits always do.
  const int size = std::abs(power);
  if (size < 10) text.append(1, '0');
  text.append(std::to_string(size));
}

}  // namespace

std::string format_number(float value) {
  std::string text(1, value < 0.0f ? '-' : ' ');
  if (std::isnan(value)) return " NAN";
  if (std::isinf(value)) return text.append("INF");
  if (value == 0.0f) return " 0";
  // Whole numbers below 10^7 have at most seven digits: they print as they are.
  const float size = std::fabs(value);
  if (size < 1e7f && size == std::floor(size))
    return text.append(std::to_string(static_cast<long>(size)));
  Decimal d = exact_decimal(std::fabs(value));
  round_to_significant(d);
  strip_trailing_zeros(d);
  const int n = static_cast<int>(d.digits.size());
  if (std::abs(d.exponent) <= plain_limit && n + d.exponent <= plain_limit) {
    append_plain_form(d, text);
  } else {
    append_exponent_form(d, text);
  }
  return text;
}
