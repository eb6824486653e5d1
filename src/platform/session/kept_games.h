// The kept games: every window session in which a game was played, as a key
// script in a folder of the program's own ($XDG_STATE_HOME/flumberdash/games).
// Each is a new file named for the session's start, game-YYYYMMDD-HHMMSS-NN.keys
// (UTC), made exclusively and never through a link. The last 20 are kept, and
// before them the last 20 in which the record was raised (the record's own game
// among them); each file stops growing at 512 KB, so the folder never holds more
// than 40 of them, 20 MB.
#pragma once
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/session/kept_game.h"
#include "platform/session/key_script.h"

constexpr size_t kept_recent_games = 20;
constexpr size_t kept_record_games = 20;
constexpr size_t largest_kept_game = 512 * 1024;

// user_state_directory()/games; nullopt without a home.
std::optional<std::filesystem::path> kept_games_folder();

// What a kept game's "# ..." lines say about it, written as the session goes.
struct KeptGame {
  std::string name;         // the file's name in the folder
  std::time_t started = 0;  // the session's start
  uint64_t last_tick = 0;   // the session's length, to its last key
  std::vector<int> modes;   // of the games played, each once, in order
  int best_level = 0;       // the highest level reached (0: practice only)
  bool raised_record = false;
};

// The kept games in folder, newest first. Each file that is no kept game
// (another name, a damaged script) is passed over with one line in passed_over.
std::vector<KeptGame> list_kept_games(const std::filesystem::path& folder,
                                      std::vector<std::string>& passed_over);

// The script of a kept game in folder, whole lines only (a session killed
// mid-line keeps the lines before), or a one-line reason.
std::variant<KeyScript, std::string> read_kept_script(const std::filesystem::path& folder,
                                                      const std::string& name);

// The game a name picks: "last", "record" (the last that raised it) or its
// place in the list, 1 the newest. Nullopt, with a one-line reason, when none.
std::optional<KeptGame> pick_kept_game(const std::vector<KeptGame>& games, const std::string& name,
                                       std::string& reason);

// A kept game's line for --games: place, when (local time), how long, the modes
// and the level reached, and the record's mark.
std::string describe_kept_game(size_t place, const KeptGame& game, bool holds_record);

// A new kept game's file in the folder, named for `started`, through the
// outputs' door: never through a link, replacing nothing. The descriptor
// (write only), and its name; -1 with why when none can be made.
int create_kept_game_file(const std::string& folder, std::time_t started, std::string& name,
                          std::string& why);

// Removes the games the folder no longer keeps; files of other names are left.
void prune_kept_games(int folder);

// The upkeep of the program's own folder of kept games: its parents made when
// the first game starts, pruned as each new one is made.
KeptGamesUpkeep kept_games_folder_upkeep();
