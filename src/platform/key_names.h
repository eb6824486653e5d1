// The names of keys, as key scripts, traces and settings write them.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/backend.h"

// The name of a keystroke: Up, Down, Left, Right, Enter, Esc, Space, Backspace,
// Tab, the character itself, or Ext and the scan code.
std::string key_name(Keystroke key);
// The name of a poll_key text: none for "", else as key_name.
std::string key_text_name(const std::string& key_text);
// The keystroke of a name, or nullopt (modifiers included: they are no keystroke).
std::optional<Keystroke> key_from_name(std::string_view name);
bool is_modifier_name(std::string_view name);
