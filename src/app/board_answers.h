// A hall of fame's board as a client reads it: its address, its answers (a
// board is outside input: each answer is checked as it is read) and their lines.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct BoardEntry {
  int64_t id = 0;
  std::string name;
  int mode = 0;
  int level = 0;
  uint32_t ticks = 0;  // from the game's start to the start of its level
  std::string sent;    // YYYY-MM-DD, UTC
};

// What a sending made: the token that removes it is the sender's alone and is
// neither kept nor shown.
struct SentEntry {
  int64_t id = 0;
  int64_t place = 0;
  int mode = 0;
  int level = 0;
  uint32_t ticks = 0;
};

struct DayGame {
  std::string day;     // YYYY-MM-DD, UTC
  uint32_t start = 0;  // the tick of day every game of the day starts at
};

// The address the API lives under (http or https, no query or fragment, no
// trailing slash), or nullopt and why.
std::optional<std::string> board_api_root(const std::string& url, std::string& error);

// 1 to 16 characters of UTF-8 text, none of them a control character.
bool acceptable_name(std::string_view name);
// A name as a terminal may show it: every control character a '?'.
std::string shown_name(std::string_view name);
// A game's time from its ticks: m:ss, or h:mm:ss.
std::string game_time(uint32_t ticks);

// A board's answers, or a one-line reason they are not understood.
std::variant<std::vector<BoardEntry>, std::string> read_board_entries(std::string_view body);
std::variant<SentEntry, std::string> read_sent_entry(std::string_view body);
std::variant<DayGame, std::string> read_day_game(std::string_view body);
// The board's one sentence in a refusal, or the status when it gave none.
std::string board_refusal(long status, std::string_view body);

std::string describe_sent_entry(const SentEntry& entry, bool sent_before);
std::string describe_board_entry(size_t place, const BoardEntry& entry);
