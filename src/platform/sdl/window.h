// The SDL2 window backend: the picture at 4:3, keys as PC keystrokes handed to
// the gate, the real clock in PC timer ticks, and waits that sleep.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/window_settings.h"

struct WindowOptions {
  bool fullscreen = false;
  WindowSettings settings;               // size, place, scaling, key bindings
  WindowPlace* place_at_exit = nullptr;  // where the window was when it closed
  bool hold_farewell = true;             // the text screen at the end stays until a key or a click
  std::vector<std::string> complaints;   // the settings file's, said with the keys' in line order
  bool watching = false;                 // a kept game: at its end the player may play on
};

// Opens the window; on failure returns nullptr and sets error to one line.
std::unique_ptr<Backend> open_window_backend(const WindowOptions& options, std::string& error);

// The window is built as a module of its own, loaded only when a window opens
// (src/app/window_module.cpp), so that a headless run never loads SDL and the
// libraries it brings. This is the name the program finds it by.
extern "C" {
// open_window_backend; the caller owns the backend.
Backend* flumb_open_window(const WindowOptions& options, std::string& error);
}
