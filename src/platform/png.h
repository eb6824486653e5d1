// The screenshot: the 320x200 picture as an 8-bit indexed PNG with its palette.
#pragma once
#include <string>

#include "platform/screen.h"

// Returns false and sets error to one line when the file cannot be written.
bool write_screen_png(const std::string& path, const Screen& picture, std::string& error);
