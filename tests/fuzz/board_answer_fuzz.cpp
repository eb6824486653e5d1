// A board's answers are outside input: any text is read as a whole answer or
// refused with one line, and nothing read from it puts a control character
// on the player's terminal.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/board_answers.h"
#include "fuzz_support.h"

namespace {

void check_line(const std::string& line, const char* what) {
  check(!line.empty() && line.size() <= 400, what);
  for (const char c : line) check(static_cast<unsigned char>(c) >= 32 && c != 127, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto entries = read_board_entries(text);
  if (const auto* reason = std::get_if<std::string>(&entries)) {
    check_line(*reason, "a list refused with no line");
  } else {
    size_t place = 0;
    for (const BoardEntry& e : std::get<std::vector<BoardEntry>>(entries)) {
      check(e.mode >= 1 && e.mode <= 4, "a mode out of bounds");
      check_line(describe_board_entry(++place, e), "an entry's line with a control character");
    }
  }
  const auto sent = read_sent_entry(text);
  if (const auto* entry = std::get_if<SentEntry>(&sent))
    check_line(describe_sent_entry(*entry, false), "a sent entry's line with a control character");
  const auto day = read_day_game(text);
  if (const auto* game = std::get_if<DayGame>(&day))
    check(game->start < 1573040, "a start past the day's last tick");
  check_line(board_refusal(400, text), "a refusal with a control character");
  check_line(shown_name(text).empty() ? "-" : shown_name(text), "a name with a control character");
  return 0;
}
