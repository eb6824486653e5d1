// The free number form of text files: what read_number reads.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/files.h"

namespace {

// A lone line feed ends a field too, so a record edited on Unix still reads.
bool ends_field(char c) {
  return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

// [+-] digits [. digits] [E [+-] digits], with at least one digit before the E.
bool is_plain_decimal(const std::string& s) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent_digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
}

// Text that is not a plain number reads as the number it begins with, else 0.
float leading_value(const std::string& s) {
  const char* begin = s.c_str();
  char* end = nullptr;
  const float v = std::strtof(begin, &end);
  if (end == begin || !std::isfinite(v)) return 0.0f;
  return v;
}

}  // namespace

std::optional<float> NumberReader::next() {
  while (position < text.size() && (text[position] == ' ' || text[position] == '\n')) ++position;
  if (position >= text.size()) return std::nullopt;
  std::string field;
  while (position < text.size() && !ends_field(text[position])) field += text[position++];
  if (position < text.size()) {
    const char end = text[position];
    if (end == '\r') {
      ++position;
      if (position < text.size() && text[position] == '\n') ++position;
    } else if (end == ',' || end == '\n') {
      ++position;
    } else {  // a space: further spaces, then a comma or a line end belongs to this number
      while (position < text.size() && text[position] == ' ') ++position;
      if (position < text.size() && text[position] == ',') {
        ++position;
      } else if (position < text.size() && text[position] == '\r') {
        ++position;
        if (position < text.size() && text[position] == '\n') ++position;
      }
    }
  }
  if (field.empty()) {
    last_was_plain = true;
    return 0.0f;
  }
  last_was_plain = is_plain_decimal(field);
  if (!last_was_plain) return leading_value(field);
  const float v = std::strtof(field.c_str(), nullptr);
  if (!std::isfinite(v)) {
    last_was_plain = false;
    return 0.0f;
  }
  return v;
}
