// Where a headless run finds the sprite sheet.
#pragma once
#include <optional>
#include <string>

constexpr const char* sprite_sheet_name = "flumb.spr";

// The sprite sheet of a headless run, where the window would find it: here,
// then the game's own folder, then the installed data; or only in data_dir.
// False, with a one-line reason naming where it looked, when it is nowhere.
bool find_sprite_sheet(const std::optional<std::string>& data_dir, std::string& error);
