#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>
#include <vector>

#ifndef FLUMB_WINDOW_MODULE
#define FLUMB_WINDOW_MODULE "flumberdash-window.so"
#endif
#ifndef FLUMB_WINDOW_MODULE_DIR
#define FLUMB_WINDOW_MODULE_DIR "../lib/flumberdash"
#endif

namespace fs = std::filesystem;

namespace {

void* window_module = nullptr;

// Installed: the library folder as seen from the program's own; in the build
// tree: beside the program.
std::vector<fs::path> module_places() {
  std::error_code e;
  const fs::path program = fs::read_symlink("/proc/self/exe", e);
  if (e) return {};
  const fs::path dir = program.parent_path();
  return {dir / FLUMB_WINDOW_MODULE_DIR / FLUMB_WINDOW_MODULE, dir / FLUMB_WINDOW_MODULE};
}

template <typename Entry>
Entry find_entry(const char* name) {
  return reinterpret_cast<Entry>(dlsym(window_module, name));
}

bool load_module(std::string& error) {
  if (window_module != nullptr) return true;
  const std::vector<fs::path> places = module_places();
  for (const fs::path& place : places) {
    std::error_code e;
    if (!fs::exists(place, e)) continue;
    window_module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (window_module != nullptr) return true;
    const char* why = dlerror();
    error = "cannot open a window: cannot load " + place.string() + ": " + (why ? why : "?") +
            "; use --headless to run without a window";
    return false;
  }
  error = "cannot open a window: the window module " FLUMB_WINDOW_MODULE
          " is not installed (looked in " +
          (places.empty() ? std::string("no folder") : places.front().parent_path().string()) +
          "); use --headless to run without one";
  return false;
}

}  // namespace

std::unique_ptr<Backend> open_window_from_module(const WindowOptions& options, std::string& error) {
  if (!load_module(error)) return nullptr;
  const auto open = find_entry<decltype(&flumb_open_window)>("flumb_open_window");
  if (open == nullptr) {
    error = "the window module has no flumb_open_window; reinstall the game";
    return nullptr;
  }
  return std::unique_ptr<Backend>(open(options, error));
}

// SDL talks to the session bus through libdbus, whose global state lives to
// the end of the process by design; LeakSanitizer (in the sanitizer build) is
// told so, and the program's own leaks are still reported. (Here, in the
// program, since the sanitizer looks for these before any module is loaded.)
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
