// The same keystrokes the window gives: characters for printable keys, the PC's
// named keys for the rest.
#include "platform/web/key_map.h"

#include "platform/pc_keys.h"

namespace {

struct DomKey {
  std::string_view dom_name;
  PcKey key;
};

// DOM names of the keys without a character.
constexpr DomKey dom_keys[] = {
    {"Enter", PcKey::enter},    {"Escape", PcKey::esc},       {"Backspace", PcKey::backspace},
    {"Tab", PcKey::tab},        {"ArrowUp", PcKey::up},       {"ArrowDown", PcKey::down},
    {"ArrowLeft", PcKey::left}, {"ArrowRight", PcKey::right}, {"Home", PcKey::home},
    {"End", PcKey::end},        {"PageUp", PcKey::page_up},   {"PageDown", PcKey::page_down},
    {"Insert", PcKey::insert},  {"Delete", PcKey::del},
};

constexpr std::string_view modifier_names[] = {"Shift", "Control", "Alt", "AltGraph", "Meta"};

}  // namespace

PageKey page_key_of(std::string_view key, bool with_command, bool repeat) {
  for (std::string_view m : modifier_names)
    if (key == m) return repeat ? PageKey{} : PageKey{PageKeyKind::modifier, {}};
  if (with_command) return {};
  for (const DomKey& k : dom_keys)
    if (key == k.dom_name) return {PageKeyKind::keystroke, keystroke_of(k.key)};
  // One ASCII character, space included; other scripts have no PC code here.
  if (key.size() == 1 && key[0] >= ' ' && key[0] <= '~')
    return {PageKeyKind::keystroke, {static_cast<uint8_t>(key[0]), 0}};
  return {};
}
