// Any bytes as the settings file: read without failing, each complaint one
// short printable line naming the file and a line, every value in its range;
// and the file the game writes first reads back with no complaint. The same
// bytes as the window's remembered place give a place in range, or none.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings.h"
#include "app/window_state.h"
#include "fuzz_support.h"
#include "platform/key_actions.h"

namespace {

void check_complaints(const std::vector<std::string>& complaints, const std::string& file) {
  for (const std::string& c : complaints) {
    check(c.rfind(file + ":", 0) == 0, "a complaint that does not name the file");
    if (c.size() > 300) fail("a complaint longer than a line: " + c.substr(0, 80));
    for (char ch : c) check(ch >= 32 && ch < 127, "a complaint with a control or non-ASCII byte");
  }
}

bool within(const std::optional<int>& v, int low, int high) {
  return !v || (*v >= low && *v <= high);
}

void check_ranges(const Settings& all) {
  check(within(all.place.width, 320, 16384), "a width out of range");
  check(within(all.place.height, 240, 16384), "a height out of range");
  check(within(all.place.x, -16384, 16384), "an x out of range");
  check(within(all.place.y, -16384, 16384), "a y out of range");
  check(all.window.keys.size() == std::size(key_actions), "a key binding for no action");
  for (const auto& [action, keys] : all.window.keys)
    for (const KeyName& k : keys) check(!k.name.empty(), "an empty key name");
}

}  // namespace

// The text as read from its file (the file itself is the input door's, tested
// apart): no scratch file a run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool first_file_reads = [] {
    std::vector<std::string> complaints;
    read_settings_text(default_settings_text(), "first.toml", complaints);
    return complaints.empty();
  }();
  check(first_file_reads, "the first file the game writes is complained of");
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> complaints;
  const Settings all = read_settings_text(file, "settings.toml", complaints);
  check_complaints(complaints, "settings.toml");
  check_ranges(all);
  const WindowPlace remembered = window_state_from_text(file);
  check(remembered.width == 0 || (remembered.width >= 320 && remembered.width <= 16384),
        "a remembered width out of range");
  check(remembered.x.has_value() == remembered.y.has_value(), "half a remembered place");
  return 0;
}
