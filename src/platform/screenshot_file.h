// F12's picture as a file, for any backend: its fresh name and its folder.
#pragma once
#include <filesystem>
#include <string>

#include "platform/screen.h"

// A fresh name in `dir` by the time of day, flumb-YYYYMMDD-HHMMSS.png (then
// -2, -3 within one second); a link standing there, even one leading
// nowhere, is no fresh name.
std::filesystem::path screenshot_path(const std::filesystem::path& dir);

// Saves `picture` in the pictures folder (screenshot_directory), made when it
// is not there, else in the game's folder: where it went, or empty, with
// `error`, when neither took it.
std::filesystem::path save_screenshot_file(const Screen& picture, std::string& error);
