// The PC's keys that have a name rather than a character: each one's keystroke
// and the name key scripts, traces and settings write for it. A backend maps
// only its own key codes to these keys, so a new key is a name and a row here
// and a row in each backend's map.
#pragma once
#include <cstddef>
#include <iterator>
#include <string_view>

#include "platform/backend.h"
#include "platform/scan_codes.h"

enum class PcKey : unsigned char {
  enter,
  esc,
  backspace,
  tab,
  space,
  up,
  down,
  left,
  right,
  home,
  end,
  page_up,
  page_down,
  insert,
  del,
};

struct PcKeyRow {
  Keystroke keystroke;
  // Empty where the scripts write the scan code (Ext71), as they always have.
  std::string_view name;
};

// In the order of PcKey: a key's row is its number.
inline constexpr PcKeyRow pc_key_rows[] = {
    {{13, 0}, "Enter"},          // enter
    {{27, 0}, "Esc"},            // esc
    {{8, 0}, "Backspace"},       // backspace
    {{9, 0}, "Tab"},             // tab
    {{32, 0}, "Space"},          // space
    {{0, scan_up}, "Up"},        // up
    {{0, scan_down}, "Down"},    // down
    {{0, scan_left}, "Left"},    // left
    {{0, scan_right}, "Right"},  // right
    {{0, scan_home}, ""},        // home
    {{0, scan_end}, ""},         // end
    {{0, scan_page_up}, ""},     // page_up
    {{0, scan_page_down}, ""},   // page_down
    {{0, scan_insert}, ""},      // insert
    {{0, scan_delete}, ""},      // del
};

static_assert(std::size(pc_key_rows) == static_cast<std::size_t>(PcKey::del) + 1);

constexpr Keystroke keystroke_of(PcKey key) {
  return pc_key_rows[static_cast<std::size_t>(key)].keystroke;
}
