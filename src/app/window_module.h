// The window backend, from its module: loaded here, the first time a window
// opens, so that a headless run never loads SDL.
#pragma once
#include <memory>
#include <string>

#include "platform/backend.h"
#include "platform/sdl/window.h"

// Loads the module and opens the window; on failure nullptr and one line in error.
std::unique_ptr<Backend> open_window_from_module(const WindowOptions& options, std::string& error);
