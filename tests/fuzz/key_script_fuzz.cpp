// Key scripts are outside input: any text is a script whose ticks never go back,
// or a one-line reason. A script read back from its own lines is the same script.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "platform/key_script.h"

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
    if (k.key) {
      check(key_from_name(k.name) == k.key, "a key that its name does not give");
      check(key_from_name(key_name(*k.key)) == k.key, "key_name does not read back");
    } else {
      check(is_modifier_name(k.name), "a keyless entry that is no modifier");
    }
  }
}

std::string lines_of(const KeyScript& script) {
  std::string text = key_script_header(script.start_tick);
  for (const ScriptedKey& k : script.keys) text += std::to_string(k.tick) + " " + k.name + "\n";
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = parse_key_script(text);
  if (const auto* reason = std::get_if<std::string>(&parsed)) {
    check_reason(*reason);
    return 0;
  }
  const KeyScript& script = std::get<KeyScript>(parsed);
  check_script(script);
  const auto again = parse_key_script(lines_of(script));
  check(std::holds_alternative<KeyScript>(again), "a script's own lines do not read back");
  const KeyScript& second = std::get<KeyScript>(again);
  check(second.start_tick == script.start_tick && second.keys.size() == script.keys.size(),
        "a script read back differs");
  for (size_t i = 0; i < script.keys.size(); ++i)
    check(second.keys[i].tick == script.keys[i].tick && second.keys[i].key == script.keys[i].key &&
              second.keys[i].name == script.keys[i].name,
          "a key read back differs");
  return 0;
}
