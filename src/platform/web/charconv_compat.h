// Included before every source of the web build (-include). The browser's C++
// library (emscripten's libc++) has no floating-point std::to_chars; the forms
// with a precision are printf's, so they are given here through snprintf, whose
// digits are exact. The shortest form is not: a source that needs it does not
// compile here, rather than print other digits than the native program.
#pragma once
#include <charconv>
#include <cstdio>
#include <system_error>

#if !defined(__cpp_lib_to_chars)
namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
  const char* conversion = "%.*g";
  if (format == chars_format::scientific) conversion = "%.*e";
  if (format == chars_format::fixed) conversion = "%.*f";
  if (format == chars_format::hex) conversion = "%.*a";
  const int room = static_cast<int>(last - first);
  const int n = std::snprintf(first, static_cast<size_t>(room), conversion, precision, value);
  if (n < 0 || n >= room) return {last, errc::value_too_large};
  return {first + n, errc{}};
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format,
                                int precision) {
  return to_chars(first, last, static_cast<double>(value), format, precision);
}

}  // namespace std
#endif
