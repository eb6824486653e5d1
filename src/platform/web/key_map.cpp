// The same keystrokes the window gives: characters for printable keys, the PC
// control characters for Enter, Esc, Backspace and Tab, scan codes for the rest.
#include "platform/web/key_map.h"

#include "platform/scan_codes.h"

namespace {

struct NamedKey {
  std::string_view dom_name;
  Keystroke key;
};

// DOM names of the keys without a character, and their PC keystrokes.
constexpr NamedKey named_keys[] = {
    {"Enter", {13, 0}},
    {"Escape", {27, 0}},
    {"Backspace", {8, 0}},
    {"Tab", {9, 0}},
    {"ArrowUp", {0, scan_up}},
    {"ArrowDown", {0, scan_down}},
    {"ArrowLeft", {0, scan_left}},
    {"ArrowRight", {0, scan_right}},
    {"Home", {0, scan_home}},
    {"End", {0, scan_end}},
    {"PageUp", {0, scan_page_up}},
    {"PageDown", {0, scan_page_down}},
    {"Insert", {0, scan_insert}},
    {"Delete", {0, scan_delete}},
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
