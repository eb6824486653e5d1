// The screenshot: the 320x200 picture as an 8-bit indexed PNG with its palette.
// The program's entry installs the encoder its build has (the native program's
// uses libpng); without one, a screenshot fails with a reason.
#pragma once
#include <string>

#include "platform/screen.h"

using PngWriter = bool (*)(const std::string& path, const Screen& picture, std::string& error);
void set_png_writer(PngWriter writer);

// Returns false and sets error to one line when the file cannot be written.
bool write_screen_png(const std::string& path, const Screen& picture, std::string& error);
