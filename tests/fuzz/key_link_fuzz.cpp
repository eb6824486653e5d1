// Links are outside input: any text carries a script whose ticks never go back,
// or gives a one-line reason; the link made from a script carries that script.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "app/key_link.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto read = read_key_link(text);
  if (const auto* reason = std::get_if<std::string>(&read)) {
    check(!reason->empty() && reason->size() <= 200, "a reason that is no line");
    for (char c : *reason) check(c >= 32 && c < 127, "a reason with a control or non-ASCII byte");
    return 0;
  }
  const KeyScript& script = std::get<KeyScript>(read);
  uint64_t last = 0;
  for (const ScriptedKey& k : script.keys) {
    check(k.tick >= last && k.tick <= 1000000000, "ticks go back or past the largest");
    last = k.tick;
  }
  const auto again = read_key_link(key_link_fragment(script));
  check(std::holds_alternative<KeyScript>(again), "a script's own link does not read");
  check(same_scripts(std::get<KeyScript>(again), script), "a script's link reads as another");
  return 0;
}
