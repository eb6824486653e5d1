#include "app/hall_of_fame.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/board_client.h"
#include "app/options.h"
#include "platform/backend.h"

using nlohmann::json;

namespace {

constexpr double ticks_per_second = 1193182.0 / 65536.0;
constexpr size_t longest_name = 16;
constexpr int board_modes = 4;
constexpr int shown_places = 10;
constexpr size_t most_entries = 100;

struct NotUnderstood {
  std::string what;
};

// The code point that starts at s[i] and its length; a byte that starts no
// sequence reads as itself (the text was checked as UTF-8 before).
char32_t code_point_at(std::string_view s, size_t i, size_t& length) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  if (i + length > s.size() || length == 1) {
    length = 1;
    return lead;
  }
  char32_t c = lead & (0x7f >> length);
  for (size_t k = 1; k < length; ++k) c = (c << 6) | (byte(i + k) & 0x3f);
  return c;
}

// Control characters, and the ones that turn the text's direction round.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) ||
         (c >= 0x2066 && c <= 0x2069);
}

bool is_utf8(std::string_view text) {
  try {
    (void)json(text).dump();
    return true;
  } catch (const json::exception&) {
    return false;
  }
}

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
  for (size_t i = 0, length = 0; i < text.size() && characters < most_characters;
       i += length, ++characters) {
    const char32_t c = code_point_at(text, i, length);
    if (is_control(c) || (c >= 0x80 && length == 1))
      shown_text += '?';
    else
      shown_text.append(text.substr(i, length));
  }
  return shown_text;
}

size_t characters_in(std::string_view text) {
  size_t characters = 0;
  for (const char c : text) characters += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return characters;
}

json object_of(std::string_view body) {
  json j = json::parse(body, nullptr, false);
  if (!j.is_object()) throw NotUnderstood{"not a JSON object"};
  return j;
}

// A day as the board writes it, YYYY-MM-DD; anything else is shown as "?".
std::string day_of(const std::string& text) {
  const std::string day = text.substr(0, 10);
  if (day.size() != 10 || day[4] != '-' || day[7] != '-') return "?";
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (day[i] < '0' || day[i] > '9') return "?";
  return day;
}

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

// An answer of the board, or a one-line reason on stderr.
std::optional<BoardAnswer> ask(const std::string& root, const std::string& path,
                               const std::optional<std::string>& body) {
  std::string error;
  std::optional<BoardAnswer> answer = ask_board(root + path, body, error);
  if (!answer)
    std::fprintf(stderr, "flumberdash: cannot reach the board at %s: %s\n", shown(root).c_str(),
                 error.c_str());
  return answer;
}

void say(const std::string& line) {
  std::fprintf(stderr, "flumberdash: %s\n", line.c_str());
}

}  // namespace

std::optional<std::string> board_api_root(const std::string& url, std::string& error) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0) {
    error = "--board: '" + shown(url) + "' is no http:// or https:// address";
    return std::nullopt;
  }
  for (const char c : url)
    if (c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
      error = "--board: '" + shown(url) + "' is no board's address (no query, fragment or space)";
      return std::nullopt;
    }
  std::string root = url;
  while (root.back() == '/') root.pop_back();
  return root;
}

bool acceptable_name(std::string_view name) {
  if (name.empty() || !is_utf8(name)) return false;
  for (size_t i = 0, length = 0; i < name.size(); i += length)
    if (is_control(code_point_at(name, i, length))) return false;
  return characters_in(name) <= longest_name;
}

std::string shown_name(std::string_view name) {
  return printable_text(name, longest_name);
}

std::string game_time(uint32_t ticks) {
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
    if (found->size() > most_entries) throw NotUnderstood{"too many entries"};
    std::vector<BoardEntry> entries;
    for (const json& e : *found) {
      if (!e.is_object()) throw NotUnderstood{"an entry is no object"};
      BoardEntry entry;
      entry.id = whole_field(e, "id", 1, std::numeric_limits<int64_t>::max());
      entry.name = text_field(e, "name");
      entry.mode = static_cast<int>(whole_field(e, "mode", 1, board_modes));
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
    game.start = static_cast<uint32_t>(whole_field(answer, "start", 0, ticks_per_day - 1));
    return game;
  });
}

std::string board_refusal(long status, std::string_view body) {
  const std::string said = [&]() -> std::string {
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
  const std::string padding(longest_name - characters_in(name), ' ');
  char line[160];
  std::snprintf(line, sizeof line, "%3zu. %s%s  level %-3d %9s  %s", place, name.c_str(),
                padding.c_str(), entry.level, game_time(entry.ticks).c_str(), entry.sent.c_str());
  return line;
}

int send_to_board(const std::string& url, const std::string& name, const std::string& keys) {
  std::string error;
  const std::optional<std::string> root = board_api_root(url, error);
  if (!root) {
    say(error);
    return 2;
  }
  const std::string body =
      json{{"name", name}, {"keys", keys}}.dump(-1, ' ', false, json::error_handler_t::replace);
  const std::optional<BoardAnswer> answer = ask(*root, "/api/games", body);
  if (!answer) return 1;
  if (answer->status != 200 && answer->status != 201) {
    say(board_refusal(answer->status, answer->body));
    return 1;
  }
  const auto entry = read_sent_entry(answer->body);
  if (const auto* why = std::get_if<std::string>(&entry)) {
    say(*why);
    return 1;
  }
  std::printf("%s\n",
              describe_sent_entry(std::get<SentEntry>(entry), answer->status == 200).c_str());
  return 0;
}

int list_board(const std::string& url) {
  std::string error;
  const std::optional<std::string> root = board_api_root(url, error);
  if (!root) {
    say(error);
    return 2;
  }
  // Every mode is read before anything is printed: half a list is no list.
  std::vector<std::vector<BoardEntry>> modes;
  for (int mode = 1; mode <= board_modes; ++mode) {
    const std::optional<BoardAnswer> answer = ask(
        *root, "/api/board?mode=" + std::to_string(mode) + "&limit=" + std::to_string(shown_places),
        std::nullopt);
    if (!answer) return 1;
    if (answer->status != 200) {
      say(board_refusal(answer->status, answer->body));
      return 1;
    }
    auto entries = read_board_entries(answer->body);
    if (const auto* why = std::get_if<std::string>(&entries)) {
      say(*why);
      return 1;
    }
    modes.push_back(std::get<std::vector<BoardEntry>>(std::move(entries)));
  }
  for (size_t m = 0; m < modes.size(); ++m) {
    std::printf("%sMode %zu\n", m == 0 ? "" : "\n", m + 1);
    if (modes[m].empty()) std::printf("     no entries yet\n");
    for (size_t i = 0; i < modes[m].size() && i < shown_places; ++i)
      std::printf("%s\n", describe_board_entry(i + 1, modes[m][i]).c_str());
  }
  return 0;
}

std::optional<uint32_t> fetch_day_start(const std::string& url, std::string& error) {
  const std::optional<std::string> root = board_api_root(url, error);
  if (!root) return std::nullopt;
  const std::optional<BoardAnswer> answer = ask_board(*root + "/api/day", std::nullopt, error);
  if (!answer) {
    error = "cannot reach the board at " + shown(*root) + ": " + error;
    return std::nullopt;
  }
  if (answer->status != 200) {
    error = board_refusal(answer->status, answer->body);
    return std::nullopt;
  }
  auto day = read_day_game(answer->body);
  if (auto* why = std::get_if<std::string>(&day)) {
    error = *why;
    return std::nullopt;
  }
  return std::get<DayGame>(day).start;
}
