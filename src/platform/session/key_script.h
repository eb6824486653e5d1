// Key scripts: the keys of a session with the tick each one arrives at.
//
//   flumberdash-keys 2
//   start 0
//   50 Enter
//   51 Right
//   90 Quit
//
// Version 2 adds Quit, the end of the recorded session (a closed window, a
// signal): a replay ends there. Version 1 scripts read as they always did.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/key_names.h"

// Eight bytes a key: a long script costs memory by its keys, not its text.
struct ScriptedKey {
  uint32_t tick = 0;             // since program start, never decreasing
  std::optional<Keystroke> key;  // empty: a modifier pressed alone, or Quit
  bool quit = false;             // the session ended here
};

struct KeyScript {
  uint32_t start_tick = 0;  // the clock's tick of day at program start
  std::vector<ScriptedKey> keys;
};

// The script, or a one-line reason it is not one ("line 3: unknown key 'Foo'").
std::variant<KeyScript, std::string> parse_key_script(std::string_view text);

// A line longer than this is no key script line (the longest is under 40
// bytes); it is refused as soon as it is seen, not held whole first.
constexpr size_t longest_key_script_line = 256;

// Four hours of ticks at the PC timer's 1193182 / 65536 Hz: the longest game
// that a link, the page or the board takes as one to play or judge.
constexpr uint32_t longest_game_ticks = 262174;

// The same a line at a time, for a script read in pieces: take each line
// without its '\n', then finish. A line that is wrong gives the reason, and the
// script is then no script.
struct KeyScriptReading {
  KeyScript script;
  size_t line_number = 0;
  bool header_seen = false;
  int version = 1;
  bool start_allowed = true;
};
std::optional<std::string> take_key_script_line(KeyScriptReading& reading, std::string_view line);
std::variant<KeyScript, std::string> finish_key_script(KeyScriptReading& reading);

// The script in the file at path, read in pieces a line at a time, so that it
// costs memory by its keys, not its bytes. Only a regular file is read: a FIFO
// or a device would block or never end. Otherwise a one-line reason that names
// the file as shown_path ("cannot read key script 'x': not a regular file").
std::variant<KeyScript, std::string> read_key_script_file(const std::string& path,
                                                          const std::string& shown_path,
                                                          size_t piece_size = 65536);

// Writes a key script line by line as keys are taken (recording).
std::string key_script_header(uint32_t start_tick);
// A key's line, without its newline: "T NAME" for a key that reached the key
// buffer at tick T, "T Shift" for a lone modifier (nullopt); and "T Quit".
std::string key_script_line(uint64_t tick, std::optional<Keystroke> key);
std::string key_script_quit_line(uint64_t tick);
