// The actions a key can be bound to, in one table: the game's keys, which
// reach the game as the keystroke it expects (so recordings replay the same),
// and the window's own. A new action is a name in KeyAction and one row here;
// the settings file, a backend's bindings and the help all read the table.
#pragma once
#include <array>
#include <cstddef>
#include <iterator>
#include <optional>
#include <string_view>

#include "platform/backend.h"
#include "platform/pc_keys.h"

enum class KeyAction {
  turn_left,
  turn_right,
  fire,
  power,
  enter,
  escape,
  pause,
  help,
  fullscreen,
  screenshot,
};

struct KeyActionRow {
  std::string_view name;  // as the settings file's [keys] names it
  // The desktop's names for the keys it has by default ("" past the last).
  std::array<std::string_view, 2> usual_keys;
  KeyAction action;
  // What the game gets; none for the window's own actions.
  std::optional<Keystroke> keystroke;
};

inline constexpr KeyActionRow key_actions[] = {
    {"turn_left", {"Left"}, KeyAction::turn_left, keystroke_of(PcKey::left)},
    {"turn_right", {"Right"}, KeyAction::turn_right, keystroke_of(PcKey::right)},
    {"fire", {"Space"}, KeyAction::fire, keystroke_of(PcKey::space)},
    {"power", {"/", "0"}, KeyAction::power, Keystroke{'/', 0}},
    {"enter", {"Return"}, KeyAction::enter, keystroke_of(PcKey::enter)},
    {"escape", {"Escape"}, KeyAction::escape, keystroke_of(PcKey::esc)},
    {"pause", {"Pause"}, KeyAction::pause, std::nullopt},
    {"help", {"F1"}, KeyAction::help, std::nullopt},
    {"fullscreen", {"F11"}, KeyAction::fullscreen, std::nullopt},
    {"screenshot", {"F12"}, KeyAction::screenshot, std::nullopt},
};

// Each row at its action's place, each name once.
constexpr bool key_actions_in_order() {
  for (size_t i = 0; i < std::size(key_actions); ++i) {
    if (static_cast<size_t>(key_actions[i].action) != i) return false;
    for (size_t j = 0; j < i; ++j)
      if (key_actions[j].name == key_actions[i].name) return false;
  }
  return true;
}
static_assert(key_actions_in_order(), "key_actions: one row an action, in KeyAction's order");

// The row of an action (the table is in KeyAction's order).
constexpr const KeyActionRow& key_action_row(KeyAction action) {
  return key_actions[static_cast<size_t>(action)];
}

// The row a settings file's name stands for; none for a name no action has.
constexpr const KeyActionRow* find_key_action(std::string_view name) {
  for (const KeyActionRow& row : key_actions)
    if (row.name == name) return &row;
  return nullptr;
}
