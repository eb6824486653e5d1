#include "platform/shortest_float.h"

#include <fmt/compile.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace {

// |value| = 0.digits x 10^point, digits without leading or trailing zeros.
struct Shortest {
  char digits[24] = {};  // fmt writes fixed forms up to 10^16
  int count = 0;
  int point = 0;
};

// fmt's own layout of its shortest digits ("0.00012", "1.5e+20", "120") taken apart.
Shortest shortest_digits(std::string_view form) {
  const size_t e_at = std::min(form.find('e'), form.size());
  const std::string_view mantissa = form.substr(0, e_at);
  Shortest s;
  s.point = static_cast<int>(std::min(mantissa.find('.'), mantissa.size()));
  for (char c : mantissa) {
    if (c == '.') continue;
    if (s.count == 0 && c == '0') {
      --s.point;
      continue;
    }
    s.digits[s.count++] = c;
  }
  while (s.count > 1 && s.digits[s.count - 1] == '0') --s.count;
  if (e_at < form.size()) {
    int exponent = 0;
    for (char c : form.substr(e_at + 2)) exponent = exponent * 10 + (c - '0');
    s.point += form[e_at + 1] == '-' ? -exponent : exponent;
  }
  return s;
}

}  // namespace

char* write_shortest_float(char* out, float value) {
  if (std::signbit(value)) *out++ = '-';
  const float size = std::fabs(value);
  char form[32];  // at most 17 characters for a binary32
  const char* end = fmt::format_to(form, FMT_COMPILE("{}"), size);
  const std::string_view text(form, static_cast<size_t>(end - form));
  if (!std::isfinite(size) || size == 0) return std::copy(text.begin(), text.end(), out);

  const Shortest s = shortest_digits(text);
  const int power = s.point - 1;  // of the first digit
  const int power_size = std::abs(power);
  const int scientific_length = s.count + (s.count > 1 ? 1 : 0) + 2 + (power_size >= 100 ? 3 : 2);
  const int fixed_length = s.point <= 0 ? 2 - s.point + s.count : std::max(s.point, s.count + 1);
  if (fixed_length <= scientific_length) {
    // A whole number shows its exact value in the places the shortest digits
    // leave open, as to_chars does; it is below 10^15 here.
    if (s.point >= s.count) return std::to_chars(out, out + 16, static_cast<uint64_t>(size)).ptr;
    if (s.point <= 0) {
      out = std::copy_n("0.", 2, out);
      out = std::fill_n(out, -s.point, '0');
      return std::copy_n(s.digits, s.count, out);
    }
    out = std::copy_n(s.digits, s.point, out);
    *out++ = '.';
    return std::copy(s.digits + s.point, s.digits + s.count, out);
  }
  *out++ = s.digits[0];
  if (s.count > 1) {
    *out++ = '.';
    out = std::copy(s.digits + 1, s.digits + s.count, out);
  }
  *out++ = 'e';
  *out++ = power < 0 ? '-' : '+';
  if (power_size < 10) *out++ = '0';
  return std::to_chars(out, out + 3, power_size).ptr;
}
