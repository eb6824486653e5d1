/*
 * Encodes a picture as a PNG into a pending output that takes the target's name only once whole.
 * write_png_file opens the output and wraps its descriptor in a stream, and write_png runs libpng
 * over that stream. The stream is closed before finish_output, so buffered bytes reach the file
 * first.
 */
#include "app/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/output_file.h"

namespace {

bool write_png(std::FILE* out, const std::string& path, const Screen& picture, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // The null test comes first because png_jmpbuf needs a live png. An error in a later libpng call
  // jumps back here, and EIO stands in when errno is zero.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "cannot write " + path + ": " + std::strerror(errno != 0 ? errno : EIO);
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
  // Bytes may still wait in the stream's buffer, so a full disk can first show here.
  if (std::fflush(out) == 0) return true;
  error = "cannot write " + path + ": " + std::strerror(errno);
  return false;
}

}  // namespace

bool write_png_file(const std::string& path, const Screen& picture, std::string& error) {
  OutputFile file;
  std::string why;
  std::FILE* out = begin_output(file, path, why) ? ::fdopen(file.fd, "wb") : nullptr;
  if (out == nullptr) {
    if (why.empty()) why = std::strerror(errno);
    abandon_output(file);
    error = "cannot write " + path + ": " + why;
    return false;
  }
  // fclose will close the descriptor, so file must no longer hold its number.
  file.fd = -1;  // the stream's now
  bool written = write_png(out, path, picture, error);
  // fclose runs even after a failed write, and the earlier error is then kept.
  if (std::fclose(out) != 0 && written) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    written = false;
  }
  if (written && !finish_output(file, Existing::replace, why)) {
    error = "cannot write " + path + ": " + why;
    written = false;
  }
  if (!written) abandon_output(file);
  return written;
}
