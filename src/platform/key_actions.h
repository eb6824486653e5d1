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
  KeyAction action;
  std::string_view name;  // as the settings file's [keys] names it
  // The desktop's names for the keys it has by default ("" past the last).
  std::array<std::string_view, 2> usual_keys;
  // What the game gets; none for the window's own actions.
  std::optional<Keystroke> keystroke;
};

inline constexpr KeyActionRow key_actions[] = {
    {KeyAction::turn_left, "turn_left", {"Left"}, Keystroke{0, 75}},
    {KeyAction::turn_right, "turn_right", {"Right"}, Keystroke{0, 77}},
    {KeyAction::fire, "fire", {"Space"}, Keystroke{' ', 0}},
    {KeyAction::power, "power", {"/", "0"}, Keystroke{'/', 0}},
    {KeyAction::enter, "enter", {"Return"}, Keystroke{13, 0}},
    {KeyAction::escape, "escape", {"Escape"}, Keystroke{27, 0}},
    {KeyAction::pause, "pause", {"Pause"}, std::nullopt},
    {KeyAction::help, "help", {"F1"}, std::nullopt},
    {KeyAction::fullscreen, "fullscreen", {"F11"}, std::nullopt},
    {KeyAction::screenshot, "screenshot", {"F12"}, std::nullopt},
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
