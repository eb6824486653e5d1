// The same keystrokes the window gives: characters for printable keys, the PC
// control characters for Enter, Esc, Backspace and Tab, scan codes for the rest.
#include "platform/web/key_map.h"

namespace {

struct NamedKey {
  std::string_view dom_name;
  Keystroke key;
};

// DOM names of the keys without a character, and their PC keystrokes.
constexpr NamedKey named_keys[] = {
    {"Enter", {13, 0}},      {"Escape", {27, 0}},      {"Backspace", {8, 0}},
    {"Tab", {9, 0}},         {"ArrowUp", {0, 'H'}},    {"ArrowDown", {0, 'P'}},
    {"ArrowLeft", {0, 'K'}}, {"ArrowRight", {0, 'M'}}, {"Home", {0, 71}},
    {"End", {0, 79}},        {"PageUp", {0, 73}},      {"PageDown", {0, 81}},
    {"Insert", {0, 82}},     {"Delete", {0, 83}},
};

constexpr std::string_view modifier_names[] = {"Shift", "Control", "Alt", "AltGraph", "Meta"};

}  // namespace

PageKey page_key_of(std::string_view key, bool with_command, bool repeat) {
  for (std::string_view m : modifier_names)
    if (key == m) return repeat ? PageKey{} : PageKey{PageKeyKind::modifier, {}};
  if (with_command) return {};
  for (const NamedKey& k : named_keys)
    if (key == k.dom_name) return {PageKeyKind::keystroke, k.key};
  // One ASCII character, space included; other scripts have no PC code here.
  if (key.size() == 1 && key[0] >= ' ' && key[0] <= '~')
    return {PageKeyKind::keystroke, {static_cast<uint8_t>(key[0]), 0}};
  return {};
}
