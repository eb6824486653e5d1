// The window's part of the command line: the player's settings, what the
// window remembers between runs, and the backend. A build without the window
// opens none.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/options.h"
#include "platform/backend.h"
#include "platform/window_settings.h"

// What the window remembers between runs, and where it opened this one.
struct WindowMemory {
  std::optional<std::filesystem::path> path;  // none with --no-config
  WindowPlace remembered, at_exit;
  bool opened_fullscreen = false;
  bool keep_games = false;  // the player's setting: keep the sessions with a game
};

// Reads the settings and what the window remembers, and opens the window;
// nullptr, with one line in error, when it cannot open.
std::unique_ptr<Backend> open_window_session(const Options& o, WindowMemory& memory,
                                             std::string& error);
// What the player left the window at, for the next start; the window is closed.
void remember_window(const WindowMemory& memory);
