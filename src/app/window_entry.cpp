#include "app/window_entry.h"

#include <cstdio>
#include <vector>

#ifdef FLUMB_HAVE_SDL
#include "app/settings.h"
#include "app/window_module.h"
#include "app/window_state.h"
#endif

namespace fs = std::filesystem;

#ifdef FLUMB_HAVE_SDL

namespace {

// What the window opens with: the player's settings over what it remembers.
// The settings file is written, with its defaults, only when there is none.
WindowOptions window_options(const Options& o, WindowMemory& memory) {
  std::optional<fs::path> settings_path;
  if (o.config) {
    std::error_code e;
    settings_path = fs::absolute(*o.config, e);  // the game changes folder later
  } else if (!o.no_config) {
    settings_path = default_settings_path();
  }
  Settings settings;
  std::vector<std::string> complaints;
  if (settings_path) {
    settings = read_settings(*settings_path, complaints);
    std::error_code e;
    if (fs::symlink_status(*settings_path, e).type() == fs::file_type::not_found) {
      std::string error;
      if (!write_default_settings(*settings_path, error))
        std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
    }
  }
  // A run on settings of its own (--config) leaves the player's window alone.
  if (!o.no_config && !o.config) memory.path = default_window_state_path();
  if (memory.path) memory.remembered = read_window_state(*memory.path);
  WindowOptions w;
  w.settings = settings.window;
  w.complaints = std::move(complaints);
  w.settings.place = place_to_open(settings.place, memory.remembered);
  w.place_at_exit = &memory.at_exit;
  // --fullscreen is for this run: it is not what the window remembers.
  w.fullscreen = o.fullscreen || w.settings.place.fullscreen;
  memory.opened_fullscreen = w.fullscreen;
  memory.keep_games = w.settings.keep_games;
  // A replay ends by itself; a kept game watched waits for the player at its end.
  w.hold_farewell = !o.replay || o.watch;
  w.watching = o.watch.has_value();
  return w;
}

}  // namespace

std::unique_ptr<Backend> open_window_session(const Options& o, WindowMemory& memory,
                                             std::string& error) {
  const WindowOptions options = window_options(o, memory);
  std::unique_ptr<Backend> window = open_window_from_module(options, error);
  // An open window says them beside its own about the keys, in line order.
  if (!window)
    for (const std::string& c : options.complaints)
      std::fprintf(stderr, "flumberdash: %s\n", c.c_str());
  return window;
}

void remember_window(const WindowMemory& memory) {
  if (!memory.path || memory.at_exit.width <= 0) return;
  const WindowPlace keep =
      place_to_remember(memory.remembered, memory.opened_fullscreen, memory.at_exit);
  std::string error;
  if (keep != memory.remembered && !write_window_state(*memory.path, keep, error))
    std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
}

#else

std::unique_ptr<Backend> open_window_session(const Options& /*o*/, WindowMemory& /*memory*/,
                                             std::string& error) {
  error = "built without the window backend; use --headless";
  return nullptr;
}

void remember_window(const WindowMemory& /*memory*/) {}

#endif
