/*
 * Tries the candidate PNGs in order until one decodes and becomes the window's icon, passing over
 * without a message one that is missing or cannot be read.
 */
#include "platform/sdl/window_icon.h"

#include <png.h>

#include <filesystem>
#include <vector>

#include "platform/game_directory.h"

namespace fs = std::filesystem;

namespace {

// share/icons/hicolor beside share/flumberdash, or data/icons in the source tree.
std::vector<fs::path> icon_candidates() {
  std::vector<fs::path> paths;
  for (const fs::path& dir : shipped_data_directories()) {
    paths.push_back(dir.parent_path() /
                    "icons/hicolor/64x64/apps/io.github.flumberdash.Flumberdash.png");
    paths.push_back(dir / "icons/64x64/flumberdash.png");
  }
  return paths;
}

}  // namespace

void set_window_icon(SDL_Window* window) {
  for (const fs::path& path : icon_candidates()) {
    std::error_code e;
    // With the error code, a path that cannot be examined counts as no file instead of throwing.
    if (!fs::is_regular_file(path, e)) continue;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) continue;
    // Set before the size is taken, which depends on it: 64x64 at four bytes a pixel needs 16384
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) == 0) {
      png_image_free(&image);
      continue;
    }
    const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
    // The surface borrows the pixels, so the vector must outlive it. RGBA32 names the byte order
    // libpng wrote, whatever the machine's endianness.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                           width * 4, SDL_PIXELFORMAT_RGBA32);
    if (icon == nullptr) continue;
    SDL_SetWindowIcon(window, icon);
    // SDL keeps its own copy of the icon, so the surface can go at once.
    SDL_FreeSurface(icon);
    return;
  }
}
