// The kept games: every window session in which a game was played, as a key
// script in a folder of the program's own ($XDG_STATE_HOME/flumberdash/games).
// Each is a new file named for the session's start, game-YYYYMMDD-HHMMSS-NN.keys
// (UTC), made exclusively and never through a link. The last 20 are kept, and
// before them the last 20 in which the record was raised (the record's own game
// among them), last by when each was written (a name can lie: a clock set back,
// a game copied in); a session longer than a file's 512 KB goes on in a new one.
// So the folder holds about 40 of them, 20 MB, besides any written "later" than
// the newest session (a clock set back), which pruning never removes.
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
  int record_level = 0;       // the last record it raised: the level,
  int record_mode = 0;        // ... and the mode of the game that reached it
  std::string game_folder;    // where it was played ("" when the file does not say)
  bool holds_record = false;  // it set the record that stands (mark_record_holders)
};

// The kept games in folder, newest first, or a one-line reason the folder is
// not used (a link, no folder, unreadable); no folder yet is no games. Each
// file that is no kept game (another name, a damaged script) is passed over
// with one line in passed_over.
std::variant<std::vector<KeptGame>, std::string> list_kept_games(
    const std::filesystem::path& folder, std::vector<std::string>& passed_over);

// The script of a kept game in folder, whole lines only (a session killed
// mid-line keeps the lines before), or a one-line reason. A file a long session
// went on in is read after the files before it, so it replays the session.
std::variant<KeyScript, std::string> read_kept_script(const std::filesystem::path& folder,
                                                      const std::string& name);

// The game a name picks: "last", "record" (the one that holds the record) or
// its place in the list, 1 the newest. Nullopt, with a one-line reason, when none.
std::optional<KeptGame> pick_kept_game(const std::vector<KeptGame>& games, const std::string& name,
                                       std::string& reason);

// A kept game's line for --games: place, when (local time, to the second), how
// long, the modes and the level reached, and the record's mark.
std::string describe_kept_game(size_t place, const KeptGame& game);

// A new kept game's file in the folder, named for `started`, through the
// outputs' door: never through a link, replacing nothing. The descriptor
// (write only), and its name; -1 with why when none can be made.
int create_kept_game_file(const std::string& folder, std::time_t started, std::string& name,
                          std::string& why);

// The note that names the folder a game is played in, or "" when that name
// cannot be one line of a key script.
std::string game_folder_line(const std::string& game_folder);

// Removes the games the folder no longer keeps, never `own` (the file the
// session writes), one written later than it, or one another session holds
// open; files of other names are left.
void prune_kept_games(int folder, const std::string& own);

// The upkeep of the program's own folder of kept games: its parents made when
// the first game starts, pruned as each new one is made.
KeptGamesUpkeep kept_games_folder_upkeep();
