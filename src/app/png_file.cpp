#include "app/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

bool write_png_file(const std::string& path, const Screen& picture, std::string& error) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
    std::fclose(out);
    return false;
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> colours(256);
  for (size_t i = 0; i < 256; ++i) {
    const Rgb6& c = picture.palette[i];
    colours[i] = png_color{to_8_bits(c.red), to_8_bits(c.green), to_8_bits(c.blue)};
  }
  png_set_PLTE(png, info, colours.data(), 256);
  png_write_info(png, info);
  for (int y = 0; y < screen_height; ++y)
    png_write_row(png, &picture.pixels[static_cast<size_t>(y * screen_width)]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  const bool flushed = std::fflush(out) == 0;
  if (!flushed) error = "cannot write " + path + ": " + std::strerror(errno);
  const bool closed = std::fclose(out) == 0;
  if (flushed && !closed) error = "cannot write " + path + ": " + std::strerror(errno);
  return flushed && closed;
}
