/*
 * Turns a board's JSON answers into checked records, and records into lines for a terminal. Each
 * reader passes its text to understood, which parses it and runs a lambda that pulls out the
 * fields. whole_field and text_field throw NotUnderstood at the first bad field, and understood
 * makes that throw a one-line string, so one bad entry refuses a whole list. Names are kept as
 * they came and made printable only when a line is built. No state lasts between calls.
 */
#include "app/board_answers.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/shown_text.h"
#include "platform/backend.h"

using nlohmann::json;

namespace {

constexpr double ticks_per_second = 1193182.0 / 65536.0;
// Counted in characters, not bytes: sixteen four-byte characters make a name of 64 bytes.
constexpr size_t longest_name = 16;
constexpr int board_modes = 4;
constexpr size_t most_entries = 100;

// Thrown by the field readers and caught in understood, which puts the text in brackets after its
// own sentence.
struct NotUnderstood {
  std::string what;
};

// What no character is: a byte that starts or continues no sequence.
constexpr char32_t not_a_character = 0xffffffff;

// The code point that starts at s[i] and its length; not_a_character and 1 for
// a byte that is not UTF-8 there.
char32_t code_point_at(std::string_view s, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  length = 1;
  if (lead < 0x80) return lead;
  // The lead byte alone gives the length. Continuation bytes get 0, and so do c0 and c1, which
  // could only start too long a form of ASCII, and f5 and above, which lie past the last code
  // point.
  const size_t needed = lead >= 0xc2 && lead < 0xe0   ? 2
                        : lead >= 0xe0 && lead < 0xf0 ? 3
                        : lead >= 0xf0 && lead < 0xf5 ? 4
                                                      : 0;
  if (needed == 0 || i + needed > s.size()) return not_a_character;
  // The shift leaves the lead's own payload bits: 1f, 0f or 07 for two, three or four bytes. For
  // c3 a9 that is 3, then 3 << 6 | 29 hex gives e9.
  char32_t c = lead & (0x7f >> needed);
  for (size_t k = 1; k < needed; ++k) {
    if ((byte(i + k) & 0xc0) != 0x80) return not_a_character;
    c = (c << 6) | (byte(i + k) & 0x3f);
  }
  // Too long a form, a surrogate, or past the last code point.
  if ((needed == 3 && c < 0x800) || (needed == 4 && (c < 0x10000 || c > 0x10ffff)) ||
      (c >= 0xd800 && c <= 0xdfff))
    return not_a_character;
  // Set only on success. After a failure length is still 1, so the caller steps one byte and tries
  // again, and a loop over the text moves on even through broken bytes.
  length = needed;
  return c;
}

// Control characters, and the ones that turn the text's direction round.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069);
}

// Bounds are inclusive, and 3.0 is no whole number here. An unsigned value too large for int64_t
// turns negative in the conversion, so it is refused as long as lowest is 0 or more, as it is in
// every call here.
int64_t whole_field(const json& object, const char* key, int64_t lowest, int64_t highest) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_number_integer())
    throw NotUnderstood{std::string("no whole number '") + key + "'"};
  const int64_t value = found->get<int64_t>();
  if (value < lowest || value > highest)
    throw NotUnderstood{std::string("'") + key + "' out of bounds"};
  return value;
}

std::string text_field(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || !found->is_string())
    throw NotUnderstood{std::string("no text '") + key + "'"};
  return found->get<std::string>();
}

// At most so many characters of text, every control character a '?'.
std::string printable_text(std::string_view text, size_t most_characters) {
  std::string shown_text;
  size_t characters = 0;
  // A broken byte counts as one character: 'a', ff, 'b' becomes "a?b". The cut falls between
  // characters, so what comes out is whole UTF-8.
  for (size_t i = 0, length = 0; i < text.size() && characters < most_characters;
       i += length, ++characters) {
    const char32_t c = code_point_at(text, i, length);
    if (is_control(c) || c == not_a_character)
      shown_text += '?';
    else
      shown_text.append(text.substr(i, length));
  }
  return shown_text;
}

// Counts the bytes that are not continuation bytes, which equals the characters only in valid
// UTF-8. Callers check or clean the text first.
size_t characters_in(std::string_view text) {
  size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return characters;
}

json object_of(std::string_view body) {
  // With exceptions off, a parse failure gives a discarded value, which is no object and so takes
  // the same throw.
  json j = json::parse(body, nullptr, false);
  if (!j.is_object()) throw NotUnderstood{"not a JSON object"};
  return j;
}

// A day as the board writes it, YYYY-MM-DD; anything else is shown as "?".
std::string day_of(const std::string& text) {
  std::string day = text.substr(0, 10);
  // The size is tested first because the indexing below needs all ten characters. Anything after
  // the tenth, such as a time, has been cut off.
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return "?";
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (day[i] < '0' || day[i] > '9') return "?";
  return day;
}

// The type read returns becomes the variant's first alternative, so it must not be std::string,
// which is kept for the reason.
template <typename Read>
auto understood(std::string_view body, Read read)
    -> std::variant<decltype(read(json())), std::string> {
  try {
    return read(object_of(body));
  } catch (const NotUnderstood& e) {
    return "the board's answer is not understood (" + e.what + ")";
  } catch (const json::exception&) {
    return std::string("the board's answer is not understood");
  }
}

}  // namespace

std::optional<std::string> board_api_root(const std::string& url, std::string& error) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    error = "--board: '" + shown(url) + "' is no http:// or https:// address";
    return std::nullopt;
  }
  // The API path is appended to this text, so a query or fragment would swallow it. The cast
  // matters where char is signed: bytes from 80 hex up would be negative and count as below a
  // space.
  for (const char c : url)
    if (c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      error = "--board: '" + shown(url) + "' is no board's address (no query, fragment or space)";
      return std::nullopt;
    }
  // The colon of the scheme stops the loop, so back() never meets an empty string.
  std::string root = url;
  while (root.back() == '/') root.pop_back();
  return root;
}

bool acceptable_name(std::string_view name) {
  if (name.empty()) return false;
  for (size_t i = 0, length = 0; i < name.size(); i += length) {
    const char32_t c = code_point_at(name, i, length);
    if (is_control(c) || c == not_a_character) return false;
  }
  // Counting is right only here, after the loop has shown the whole name to be valid UTF-8.
  return characters_in(name) <= longest_name;
}

std::string shown_name(std::string_view name) {
  return printable_text(name, longest_name);
}

std::string game_time(uint32_t ticks) {
  // Fractions are dropped, not rounded: 1092 ticks are 59.98 s and show as 0:59, and 65544 ticks
  // are 3600.03 s and show as 1:00:00.
  const auto seconds = static_cast<uint64_t>(static_cast<double>(ticks) / ticks_per_second);
  char text[32];
  if (seconds >= 3600)
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  else
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02" PRIu64, seconds / 60, seconds % 60);
  return text;
}

std::variant<std::vector<BoardEntry>, std::string> read_board_entries(std::string_view body) {
  return understood(body, [](const json& answer) {
    const auto found = answer.find("entries");
    if (found == answer.end() || !found->is_array()) throw NotUnderstood{"no list 'entries'"};
    // Refused before any entry is built, so the list's size is bounded whatever the board sends.
    if (found->size() > most_entries) throw NotUnderstood{"too many entries"};
    std::vector<BoardEntry> entries;
    for (const json& e : *found) {
      if (!e.is_object()) throw NotUnderstood{"an entry is no object"};
      BoardEntry entry;
      entry.id = whole_field(e, "id", 1, std::numeric_limits<int64_t>::max());
      entry.name = text_field(e, "name");
      entry.mode = static_cast<int>(whole_field(e, "mode", 1, board_modes));
      // The bounds make the narrowing casts here lossless; widening one means checking its field's
      // type.
      entry.level = static_cast<int>(whole_field(e, "level", 0, 1000000));
      entry.ticks = static_cast<uint32_t>(whole_field(e, "ticks", 0, UINT32_MAX));
      entry.sent = day_of(text_field(e, "sent"));
      entries.push_back(std::move(entry));
    }
    return entries;
  });
}

std::variant<SentEntry, std::string> read_sent_entry(std::string_view body) {
  return understood(body, [](const json& answer) {
    SentEntry entry;
    entry.id = whole_field(answer, "id", 1, std::numeric_limits<int64_t>::max());
    entry.place = whole_field(answer, "place", 1, std::numeric_limits<int64_t>::max());
    entry.mode = static_cast<int>(whole_field(answer, "mode", 1, board_modes));
    entry.level = static_cast<int>(whole_field(answer, "level", 0, 1000000));
    entry.ticks = static_cast<uint32_t>(whole_field(answer, "ticks", 0, UINT32_MAX));
    return entry;
  });
}

std::variant<DayGame, std::string> read_day_game(std::string_view body) {
  return understood(body, [](const json& answer) {
    DayGame game;
    game.day = day_of(text_field(answer, "day"));
    // ticks_per_day itself is refused, since the first tick of a day is 0. A malformed day only
    // becomes "?" and does not refuse the game.
    game.start = static_cast<uint32_t>(whole_field(answer, "start", 0, ticks_per_day - 1));
    return game;
  });
}

std::string board_refusal(long status, std::string_view body) {
  const std::string said = [&]() -> std::string {
    // A refusal may carry no JSON at all, such as a proxy's HTML page. Each such case gives an
    // empty string and falls back to the status.
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object()) return {};
    const auto found = answer.find("error");
    if (found == answer.end() || !found->is_string()) return {};
    return printable_text(found->get<std::string>(), 200);
  }();
  if (!said.empty()) return "the board says: " + said;
  return "the board answered " + std::to_string(status) + " and said nothing more";
}

std::string describe_sent_entry(const SentEntry& entry, bool sent_before) {
  return std::string(sent_before ? "Sent before: place " : "Place ") + std::to_string(entry.place) +
         " in mode " + std::to_string(entry.mode) + ", level " + std::to_string(entry.level) +
         " in " + game_time(entry.ticks) + " (entry " + std::to_string(entry.id) + ")";
}

std::string describe_board_entry(size_t place, const BoardEntry& entry) {
  const std::string name = shown_name(entry.name);
  // Padded by hand because printf's width counts bytes, which would misalign names with accents.
  // shown_name gives at most longest_name characters, so the subtraction cannot wrap.
  const std::string padding(longest_name - characters_in(name), ' ');
  char line[160];
  std::snprintf(line, sizeof line, "%3zu. %s%s  level %-3d %9s  %s", place, name.c_str(),
                padding.c_str(), entry.level, game_time(entry.ticks).c_str(), entry.sent.c_str());
  return line;
}
