// The settings file, $XDG_CONFIG_HOME/flumberdash/settings.toml: the player's,
// human-edited, commented TOML. The game writes it once, with every setting
// commented out at its default, when there is none, and never again. What a
// line gets wrong is left at its default, and said once on stderr with the file
// and the line; the rest is read.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window_settings.h"

// $XDG_CONFIG_HOME/flumberdash/settings.toml, or ~/.config/...; nullopt without a home.
std::optional<std::filesystem::path> default_settings_path();

// The window's place as the file gives it: a part the player left out is nullopt.
struct PlaceSetting {
  std::optional<int> width, height, x, y;
  std::optional<bool> fullscreen;
};

struct Settings {
  WindowSettings window;  // its place is not the file's: see `place`
  PlaceSetting place;
};

// The file's settings; a missing file gives the defaults and no complaint, and
// so does one that cannot be read, with a complaint naming it. Each complaint
// is one line: "FILE:LINE: what; ...".
Settings read_settings(const std::filesystem::path& path, std::vector<std::string>& complaints);

// The same from the file's text, read already; path names it in complaints.
Settings read_settings_text(std::string_view text, const std::filesystem::path& path,
                            std::vector<std::string>& complaints);

// Where the window opens: each part the file gives, and the remembered one for the rest.
WindowPlace place_to_open(const PlaceSetting& written, const WindowPlace& remembered);

// The file as it is first written: every setting commented out at its default.
std::string default_settings_text();

// Writes default_settings_text() to path when nothing is there (its folder made
// as needed); a file that appeared meanwhile is kept. False, with a reason.
bool write_default_settings(const std::filesystem::path& path, std::string& error);
