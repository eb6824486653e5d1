/*
 * Picks an unused name and then writes the picture under it, trying the pictures folder before the
 * current one.
 */
#include "platform/screenshot_file.h"

#include <ctime>
#include <optional>

#include "platform/game_directory.h"
#include "platform/png.h"

namespace fs = std::filesystem;

fs::path screenshot_path(const fs::path& dir) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("flumb-") + stamp + ".png";
  std::error_code e;
  for (int n = 2; fs::exists(fs::symlink_status(dir / name, e)); ++n)
    name = std::string("flumb-") + stamp + "-" + std::to_string(n) + ".png";
  return dir / name;
}

fs::path save_screenshot_file(const Screen& picture, std::string& error) {
  std::error_code e;
  const std::optional<fs::path> pictures = screenshot_directory();
  // create_directories also returns false when the folder is already there, so its result is
  // dropped and is_directory decides.
  if (pictures && (fs::create_directories(*pictures, e), fs::is_directory(*pictures, e))) {
    fs::path path = screenshot_path(*pictures);
    // A failed write falls through to the second folder, so the returned path, not error, tells
    // whether the picture was saved.
    if (write_screen_png(path.string(), picture, error)) return path;
  }
  fs::path path = screenshot_path(fs::current_path(e));
  if (write_screen_png(path.string(), picture, error)) return path;
  return {};
}
