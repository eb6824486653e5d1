// The kept games' folder is outside input (games copied in, a file cut short):
// any file is a kept game or passed over with one line, its line in --games is
// one printable line, and a file that says it goes on from another is watched
// as the two, or refused with one line.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "platform/session/kept_games.h"

namespace {

void check_line(const std::string& line) {
  check(!line.empty(), "an empty line");
  if (line.size() > 200) fail("a line longer than a line: " + line.substr(0, 80));
  for (char c : line) check(c >= 32 && c < 127, "a line with a control or non-ASCII byte");
}

}  // namespace

// The input is the later file of a session; its first half the earlier.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  write_scratch_file("game-20260101-120000-00.keys", data, size / 2);
  write_scratch_file("game-20260101-120000-01.keys", data, size);
  std::vector<std::string> passed_over;
  const auto listed = list_kept_games(".", passed_over);
  check(std::holds_alternative<std::vector<KeptGame>>(listed), "the folder is refused");
  for (const std::string& line : passed_over) check_line(line);
  size_t place = 0;
  for (const KeptGame& game : std::get<std::vector<KeptGame>>(listed)) {
    check_line(describe_kept_game(++place, game));
    const auto script = read_kept_script(".", game.name);
    if (const auto* reason = std::get_if<std::string>(&script)) check_line(*reason);
  }
  return 0;
}
