/*
 * Carries the window's size, position and fullscreen flag to and from a small TOML text. Reading
 * goes from file to text to range-checked values, and whatever fails a check simply stays unset,
 * so a damaged file cannot stop a start. Writing is the one path that reports an error. Between
 * the two, place_to_remember settles which fullscreen flag is stored. The functions share no
 * state.
 */
#include "app/window_state.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/file_safety.h"
#include "platform/game_directory.h"

namespace fs = std::filesystem;

std::optional<fs::path> default_window_state_path() {
  const std::optional<fs::path> folder = user_state_directory();
  if (!folder) return std::nullopt;
  return *folder / "window.toml";
}

WindowPlace read_window_state(const fs::path& path) {
  std::string reason;
  const std::optional<std::string> text = read_regular_file(path.string(), 1u << 16, reason);
  if (!text) return WindowPlace{};
  return window_state_from_text(*text);
}

WindowPlace window_state_from_text(std::string_view text) {
  WindowPlace p;
  // The game writes only ASCII here; toml++ 3.3 is kept from some letters
  // beyond it, whose white space test reaches code it marks unreachable.
  if (std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; })) return p;
  const toml::parse_result parsed = toml::parse(text);
  if (!parsed) return p;
  const toml::table& table = parsed.table();
  // value_exact takes TOML integers only, so 800.0 or "800" counts as absent. The range is checked
  // while the value is still 64 bits wide, so the cast to int cannot lose anything.
  const auto whole = [&](const char* name, int64_t low, int64_t high) -> std::optional<int> {
    const std::optional<int64_t> v = table[name].value_exact<int64_t>();
    if (!v || *v < low || *v > high) return std::nullopt;
    return static_cast<int>(*v);
  };
  const std::optional<int> width = whole("width", 320, 16384), height = whole("height", 240, 16384);
  // Size counts only as a pair: width = 800 with height = 100 fails the height check, and both
  // keep their defaults.
  if (width && height) {
    p.width = *width;
    p.height = *height;
  }
  p.x = whole("x", -16384, 16384);
  p.y = whole("y", -16384, 16384);
  // Position is a pair too: a valid x beside a missing or out-of-range y is dropped with it.
  if (!p.x || !p.y) p.x = p.y = std::nullopt;
  p.fullscreen = table["fullscreen"].value_exact<bool>().value_or(false);
  return p;
}

WindowPlace place_to_remember(const WindowPlace& remembered, bool opened_fullscreen,
                              const WindowPlace& at_exit) {
  WindowPlace p = at_exit;
  // An equal flag means the run ended as it opened, so the remembered choice stands. With false
  // remembered, a start forced to fullscreen and left so stores false.
  if (at_exit.fullscreen == opened_fullscreen) p.fullscreen = remembered.fullscreen;
  return p;
}

bool write_window_state(const fs::path& path, const WindowPlace& place, std::string& error) {
  std::string text =
      "# Where the Flumberdash window was when it last closed; written by the game\n";
  text += "# at every end. Settings of your own go in settings.toml.\n";
  // An unknown size or position is left out of the text, and the next read then finds none.
  if (place.width > 0 && place.height > 0)
    text += "width = " + std::to_string(place.width) +
            "\nheight = " + std::to_string(place.height) + "\n";
  if (place.x && place.y)
    text += "x = " + std::to_string(*place.x) + "\ny = " + std::to_string(*place.y) + "\n";
  text += std::string("fullscreen = ") + (place.fullscreen ? "true" : "false") + "\n";
  return write_file_in_new_folders(path.string(), text, Existing::replace, error);
}
