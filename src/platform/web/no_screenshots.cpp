// Screenshots are a feature of the native program; the page has its canvas.
#include "platform/png.h"

bool write_screen_png(const std::string& /*path*/, const Screen& /*picture*/, std::string& error) {
  error = "screenshots are not made in the browser";
  return false;
}
