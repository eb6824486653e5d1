// The settings file, $XDG_CONFIG_HOME/flumberdash/settings.toml: human-edited,
// commented TOML. What a line gets wrong is left at its default, and said once
// on stderr with the file and the line; the rest is read.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_settings.h"

// $XDG_CONFIG_HOME/flumberdash/settings.toml, or ~/.config/...; nullopt without a home.
std::optional<std::filesystem::path> default_settings_path();

// The file's settings; a missing file gives the defaults and no complaint.
// Each complaint is one line: "FILE:LINE: what; ...".
WindowSettings read_settings(const std::filesystem::path& path,
                             std::vector<std::string>& complaints);

// The whole file, comments and all, for these settings.
std::string settings_text(const WindowSettings& settings);

// Writes the file through a temporary file and a rename; false, with a reason.
bool write_settings(const std::filesystem::path& path, const WindowSettings& settings,
                    std::string& error);
