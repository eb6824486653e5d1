// Key scripts are outside input: any text is a script whose ticks never go back,
// or a one-line reason. A script read back from its own lines is the same script,
// and a script read from its file in pieces of any size is the one its text gives.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "platform/session/key_script.h"

namespace {

void check_reason(const std::string& reason) {
  check(!reason.empty(), "an empty reason");
  if (reason.size() > 200) fail("a reason longer than a line: " + reason.substr(0, 80));
  for (char c : reason) check(c >= 32 && c < 127, "a reason with a control or non-ASCII byte");
}

void check_script(const KeyScript& script) {
  check(script.start_tick < ticks_per_day, "start tick past the end of the day");
  uint64_t last = 0;
  for (const ScriptedKey& k : script.keys) {
    check(k.tick >= last, "ticks go back");
    check(k.tick <= 1000000000, "a tick past the largest one");
    last = k.tick;
    if (k.key) check(key_from_name(key_name(*k.key)) == k.key, "key_name does not read back");
  }
}

std::string lines_of(const KeyScript& script) {
  std::string text = key_script_header(script.start_tick);
  for (const ScriptedKey& k : script.keys)
    text += std::to_string(k.tick) + " " +
            (k.quit  ? "Quit"
             : k.key ? key_name(*k.key)
                     : "Shift") +
            "\n";
  return text;
}

// The file form: the same script or the same reason after the file's name.
void check_file_reading(const uint8_t* data, size_t size,
                        const std::variant<KeyScript, std::string>& parsed) {
  const size_t piece = size == 0 ? 1 : 1 + data[0] % 16;
  write_scratch_file("keys.txt", data, size);
  const auto read = read_key_script_file("keys.txt", "keys.txt", piece);
  if (const auto* reason = std::get_if<std::string>(&parsed)) {
    check(std::holds_alternative<std::string>(read), "a file read as a script that is none");
    check(std::get<std::string>(read) == "keys.txt: " + *reason, "a file read with another reason");
  } else {
    check(std::holds_alternative<KeyScript>(read), "a script's file does not read");
    check(same_scripts(std::get<KeyScript>(read), std::get<KeyScript>(parsed)),
          "a script's file reads as another script");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_key_script(text);
  check_file_reading(data, size, parsed);
  if (const auto* reason = std::get_if<std::string>(&parsed)) {
    check_reason(*reason);
    return 0;
  }
  const KeyScript& script = std::get<KeyScript>(parsed);
  check_script(script);
  const auto again = parse_key_script(lines_of(script));
  check(std::holds_alternative<KeyScript>(again), "a script's own lines do not read back");
  check(same_scripts(std::get<KeyScript>(again), script), "a script read back differs");
  return 0;
}
