/*
 * Passes a screenshot to the installed encoder, or fails with a reason in error while none is
 * installed.
 */
#include "platform/png.h"

namespace {
PngWriter png_writer = nullptr;
}  // namespace

void set_png_writer(PngWriter writer) {
  png_writer = writer;
}

bool write_screen_png(const std::string& path, const Screen& picture, std::string& error) {
  if (png_writer != nullptr) return png_writer(path, picture, error);
  error = "cannot write " + path + ": this build saves no screenshots";
  return false;
}
