// Key scripts: the keys of a session with the tick each one arrives at.
//
//   flumberdash-keys 1
//   start 0
//   50 Enter
//   51 Right
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backend.h"

struct ScriptedKey {
  uint64_t tick = 0;             // since program start, never decreasing
  std::optional<Keystroke> key;  // empty: a modifier pressed alone
  std::string name;              // as written (Shift, Ctrl, Alt for a modifier)
};

struct KeyScript {
  uint32_t start_tick = 0;  // the clock's tick of day at program start
  std::vector<ScriptedKey> keys;
};

// The script, or a one-line reason it is not one ("line 3: unknown key 'Foo'").
std::variant<KeyScript, std::string> parse_key_script(std::string_view text);

// The script name of a keystroke: Up, Down, Left, Right, Enter, Esc, Space,
// Backspace, Tab, the character itself, or Ext and the scan code.
std::string key_name(Keystroke key);
// The name of a poll_key text: none for "", else as key_name.
std::string key_text_name(const std::string& key_text);
// The keystroke of a name, or nullopt (modifiers included: they are no keystroke).
std::optional<Keystroke> key_from_name(std::string_view name);
bool is_modifier_name(std::string_view name);

// Writes a key script line by line as keys are taken (recording).
std::string key_script_header(uint32_t start_tick);
