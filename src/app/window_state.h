// What the window remembers between starts: its size, its place and whether it
// was fullscreen, in the state folder ($XDG_STATE_HOME/flumberdash/window.toml),
// apart from the player's settings. The program's own file, written at every
// end; one it cannot use is forgotten.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/window_settings.h"

// window.toml in the state folder; nullopt without a home.
std::optional<std::filesystem::path> default_window_state_path();

// The place remembered; nothing remembered where the file is missing or unusable.
WindowPlace read_window_state(const std::filesystem::path& path);

// The same from the file's text, read already.
WindowPlace window_state_from_text(std::string_view text);

// What the end of a run leaves to remember: the window's size and place as the
// player left them; fullscreen only when the player switched it, so that a
// start asked fullscreen on the command line is not the next one's too.
WindowPlace place_to_remember(const WindowPlace& remembered, bool opened_fullscreen,
                              const WindowPlace& at_exit);

// Writes it through a temporary and a rename, its folder made as needed;
// false, with a one-line reason.
bool write_window_state(const std::filesystem::path& path, const WindowPlace& place,
                        std::string& error);
