/*
 * Turns keystrokes into names and names into keystrokes. Both directions try the named rows of
 * pc_key_rows first, then a printable character as itself, and last a decimal code: Ext for a scan
 * code, Chr for a character.
 */
#include "platform/key_names.h"

#include <charconv>
#include <cstdint>

#include "platform/pc_keys.h"

namespace {

// "Ext71" or "Chr1": a code 1..255 after a prefix.
std::optional<uint8_t> code_after(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  // Twelve digits always fit in 64 bits, so from_chars below cannot overflow; leading zeros pass,
  // and Ext071 gives 71.
  if (digits.empty() || digits.size() > 12) return std::nullopt;
  for (char c : digits)
    if (c < '0' || c > '9') return std::nullopt;
  uint64_t code = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), code);
  // Checked before the narrowing, which would turn 256 into 0.
  if (code == 0 || code > 255) return std::nullopt;
  return static_cast<uint8_t>(code);
}

}  // namespace

bool is_modifier_name(std::string_view name) {
  return name == "Shift" || name == "Ctrl" || name == "Alt";
}

std::optional<Keystroke> key_from_name(std::string_view name) {
  // Without the empty test, "" would match a row that has no name.
  for (const PcKeyRow& row : pc_key_rows)
    if (!row.name.empty() && row.name == name) return row.keystroke;
  if (name.size() == 1 && name[0] >= '!' && name[0] <= '~')
    return Keystroke{static_cast<uint8_t>(name[0]), 0};
  if (auto code = code_after(name, "Ext")) return Keystroke{0, *code};
  if (auto code = code_after(name, "Chr")) return Keystroke{*code, 0};
  return std::nullopt;
}

std::string key_name(Keystroke key) {
  for (const PcKeyRow& row : pc_key_rows)
    if (!row.name.empty() && row.keystroke == key) return std::string(row.name);
  if (key.character == 0) return "Ext" + std::to_string(key.scan_code);
  if (key.character >= '!' && key.character <= '~')
    return std::string(1, static_cast<char>(key.character));
  return "Chr" + std::to_string(key.character);
}

std::string key_text_name(const std::string& key_text) {
  if (key_text.empty()) return "none";
  // An extended key's text is character 0, then its scan code, as poll_key builds it.
  if (key_text.size() == 2 && key_text[0] == '\0')
    return key_name(Keystroke{0, static_cast<uint8_t>(key_text[1])});
  return key_name(Keystroke{static_cast<uint8_t>(key_text[0]), 0});
}
