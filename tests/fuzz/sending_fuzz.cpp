// A sending to the board is outside input: any bytes are a sending whose name
// and keys hold, or one sentence; what is stored of the keys reads back the same.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "board/sending.h"
#include "fuzz_support.h"
#include "platform/session/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto read = read_sending(body);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    check(!reason->empty() && reason->size() <= 300 && reason->back() == '.',
          "a reason that is no sentence");
    for (char c : *reason) check(c >= 32 && c < 127, "a reason with a control or non-ASCII byte");
    return 0;
  }
  const Sending& s = std::get<Sending>(read);
  check(check_name(s.name).empty(), "a name taken that is refused");
  check(headless_end(s.script, std::nullopt) <= longest_game_ticks, "a game over the bound");
  const auto again = parse_key_script(s.canonical);
  check(std::holds_alternative<KeyScript>(again), "the keys as stored do not read");
  check(same_scripts(std::get<KeyScript>(again), s.script), "the keys as stored read as others");
  check(write_key_script(std::get<KeyScript>(again)) == s.canonical, "two writings of one script");
  const auto kept = parse_key_script(s.keys);
  check(
      std::holds_alternative<KeyScript>(kept) && same_scripts(std::get<KeyScript>(kept), s.script),
      "the keys given back are not the keys judged");
  return 0;
}
