// The native program's screenshots: libpng writes the picture as an 8-bit
// indexed PNG with its palette (installed with set_png_writer).
#pragma once
#include <string>

#include "platform/screen.h"

bool write_png_file(const std::string& path, const Screen& picture, std::string& error);
