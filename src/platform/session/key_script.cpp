// Reading and writing key scripts.
#include "platform/session/key_script.h"

#include <charconv>

namespace {

constexpr uint64_t largest_tick = 1000000000;  // some 1.7 years of play; fits 32 bits

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Only the end loses '\r', so a file with CRLF line ends reads like one with LF.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A piece of outside text fit for a one-line message.
std::string shown(std::string_view s) {
  std::string out;
  for (char c : s.substr(0, 24)) out += (c >= 32 && c < 127) ? c : '?';
  if (s.size() > 24) out += "...";
  return out;
}

// The length cap keeps the number far from overflowing 64 bits, yet lets leading zeros through:
// "000000000050" reads as 50, while a thirteenth digit is refused. The caller may use value only
// on true, since a number above limit has already been stored in it.
bool parse_whole(std::string_view s, uint64_t limit, uint64_t& value) {
  if (s.empty() || s.size() > 12) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc{} && end == s.data() + s.size() && value <= limit;
}

}  // namespace

// Declares version 2 because the recorder may end the script with Quit, which take_key_script_line
// treats as the end of a session only from that version on.
std::string key_script_header(uint32_t start_tick) {
  return "flumberdash-keys 2\nstart " + std::to_string(start_tick) + "\n";
}

std::string key_script_line(uint64_t tick, std::optional<Keystroke> key) {
  return std::to_string(tick) + " " + (key ? key_name(*key) : "Shift");
}

std::string key_script_quit_line(uint64_t tick) {
  return std::to_string(tick) + " Quit";
}

// Moves the reading one line on: header, then an optional start, then keys. nullopt means the line
// was accepted, and r carries the state to the next call.
std::optional<std::string> take_key_script_line(KeyScriptReading& r, std::string_view line) {
  ++r.line_number;
  const auto where = [&] { return "line " + std::to_string(r.line_number) + ": "; };
  if (line.size() > longest_key_script_line)
    return where() + "longer than " + std::to_string(longest_key_script_line) + " bytes";
  line = trim(line);
  if (line.find('\0') != std::string_view::npos) return where() + "NUL byte in the line";
  // Tested before blank lines and comments are skipped, so neither may stand ahead of the header.
  if (!r.header_seen) {
    if (line != "flumberdash-keys 1" && line != "flumberdash-keys 2")
      return where() + "not a key script (the first line must be 'flumberdash-keys 1' or 2)";
    r.version = line.back() - '0';
    r.header_seen = true;
    return std::nullopt;
  }
  // Returns with start_allowed untouched: comments may come between the header and 'start'.
  if (line.empty() || line[0] == '#') return std::nullopt;
  const size_t gap = line.find_first_of(" \t");
  if (gap == std::string_view::npos)
    return where() + "expected a tick and a key, found '" + shown(line) + "'";
  const std::string_view first = line.substr(0, gap);
  // Trimming again absorbs a run of blanks, so "50 \t Enter" still gives "Enter".
  const std::string_view second = trim(line.substr(gap));
  if (second.find_first_of(" \t") != std::string_view::npos)
    return where() + "expected a tick and one key, found '" + shown(line) + "'";
  if (first == "start") {
    uint64_t start = 0;
    if (!r.start_allowed) return where() + "'start' must come right after the first line";
    if (!parse_whole(second, ticks_per_day - 1, start))
      return where() + "start tick '" + shown(second) + "' is not a whole number from 0 to 1573039";
    r.script.start_tick = static_cast<uint32_t>(start);
    r.start_allowed = false;
    return std::nullopt;
  }
  r.start_allowed = false;
  uint64_t tick = 0;
  if (!parse_whole(first, largest_tick, tick))
    return where() + "tick '" + shown(first) + "' is not a whole number from 0 to 1000000000";
  std::vector<ScriptedKey>& keys = r.script.keys;
  // Equal ticks pass, so several keys can arrive within one tick, kept in file order.
  if (!keys.empty() && tick < keys.back().tick)
    return where() + "tick " + std::to_string(tick) + " goes back before tick " +
           std::to_string(keys.back().tick);
  ScriptedKey k;
  k.tick = static_cast<uint32_t>(tick);
  // A lone modifier leaves both key and quit unset, which is how it differs from Quit in the
  // result.
  if (r.version >= 2 && second == "Quit") {
    k.quit = true;
  } else if (!is_modifier_name(second)) {
    k.key = key_from_name(second);
    if (!k.key) return where() + "unknown key '" + shown(second) + "'";
  }
  keys.push_back(k);
  return std::nullopt;
}

// Moves the script out of r, so call it once, after the last line.
std::variant<KeyScript, std::string> finish_key_script(KeyScriptReading& r) {
  if (!r.header_seen) return std::string("line 1: empty file, not a key script");
  return std::move(r.script);
}

std::variant<KeyScript, std::string> parse_key_script(std::string_view text) {
  KeyScriptReading reading;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    // Without a final '\n', end is npos and substr takes all that remains; with one, no extra
    // empty line follows.
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (std::optional<std::string> reason = take_key_script_line(reading, line)) return *reason;
  }
  return finish_key_script(reading);
}
