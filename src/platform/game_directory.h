// Where a desktop game keeps its files. Started in a folder that holds
// flumb.spr, the game plays there as it always did. Started anywhere else (from
// the desktop menu, or ./play in the source tree), it plays in a folder of its
// own, $XDG_DATA_HOME/flumberdash (~/.local/share/flumberdash), filled on the
// first start from the installed files: the sprite sheet, a fresh record and
// FLUMB.TXT, the game's help. A sheet or help file that differs from the
// installed one is put back; an existing record is never replaced.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// $XDG_DATA_HOME/flumberdash, or ~/.local/share/flumberdash; nullopt without a home.
std::optional<std::filesystem::path> user_data_directory();

// $XDG_STATE_HOME/flumberdash (only an absolute XDG_STATE_HOME counts), or
// ~/.local/state/flumberdash: what the program remembers between starts and the
// player never edits (the window's state, the kept games); nullopt without a home.
std::optional<std::filesystem::path> user_state_directory();

// $XDG_CONFIG_HOME/flumberdash, or ~/.config/flumberdash: the player's settings.
std::optional<std::filesystem::path> user_config_directory();

// Where the shipped flumb.spr, flumb.yah and FLUMB.TXT may be, best first:
// share/flumberdash beside the installed program, then the source tree's data
// folder and its top.
std::vector<std::filesystem::path> shipped_data_directories();

// Copies into user_dir each file it lacks, or whose shipped copy it should
// follow, from the first source that has it; nothing without a shipped
// flumb.spr. A sheet put back adds a line to notes. False, with a one-line
// reason, when user_dir cannot be made ready.
bool fill_user_directory(const std::filesystem::path& user_dir,
                         const std::vector<std::filesystem::path>& sources, std::string& error,
                         std::vector<std::string>* notes = nullptr);

// Changes into the folder the game should play in; says on stderr why not when
// it has to stay. Returns the folder changed into, if any.
std::optional<std::filesystem::path> enter_game_directory();

// Where F12 keeps its pictures: Flumberdash/ in the desktop's pictures folder
// ($XDG_PICTURES_DIR, as user-dirs.dirs names it, or ~/Pictures when that
// exists); nullopt when there is none, and the game's folder takes them.
std::optional<std::filesystem::path> screenshot_directory();
