// The SDL2 window backend: the picture at 4:3, keys as PC keystrokes, the real
// clock in PC timer ticks, and waits that sleep.
#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/key_script.h"
#include "platform/window_settings.h"

struct WindowOptions {
  bool fullscreen = false;
  WindowSettings settings;               // size, place, scaling, key bindings
  WindowPlace* place_at_exit = nullptr;  // where the window was when it closed
  std::optional<KeyScript> replay;       // keys to play at the real pace instead of the keyboard's
  std::optional<std::string> record;     // write the keys taken as a key script here
};

// Opens the window; on failure returns nullptr and sets error to one line.
std::unique_ptr<Backend> open_window_backend(const WindowOptions& options, std::string& error);
