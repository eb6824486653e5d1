// The words a window shows over the picture and in the strip under it, apart
// from the drawing, with no backend's types, so any backend takes them: the
// help's key list, the pause, the replay's mark, the farewell's hint and the
// notes. At most 38 columns a line, so a box fits the picture at any scale.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

constexpr size_t overlay_columns = 38;

// The overlay's font draws this byte as a middle dot, as the page writes "·".
constexpr char overlay_dot = '\xb7';

// The help: built-in keys and, beside them, the player's own (`own_keys`, the
// desktop's names by action, as the settings file binds them), in columns; the
// replay's keys too while a script plays.
std::vector<std::string> help_lines(const std::map<std::string, std::vector<std::string>>& own_keys,
                                    bool replaying);

// While paused: how to play on, the same rule as the page's.
std::vector<std::string> paused_lines();

// While a replay is paused: the replay's keys, in columns.
std::vector<std::string> replay_paused_lines();

// Under the picture when a window session starts, until the help is opened.
std::vector<std::string> first_hint_lines();

// Under the picture when a replay has played out, for a while: that the
// player may close the window or play on.
std::vector<std::string> replay_over_lines();

// Under the picture for the rest of a session once its replay is over: what
// is played now is not kept, against a copy of the record.
std::vector<std::string> not_counted_lines();

// What the strip under the picture holds, two lines at most: the replay's
// mark while it plays (paused too), then the note of the moment, else what
// stands for the session (play not counted after a replay, F1's hint until
// the help was opened).
struct StripState {
  bool replaying = false;
  std::string mark;
  std::vector<std::string> message;
  bool replay_over = false;
  bool help_seen = false;
  bool farewell = false;
};
std::vector<std::string> strip_lines(const StripState& state);

// The mark while a script plays: "REPLAY x1 · 0:05 (tick 108)".
std::string replay_mark(double pace, double fastest_pace, uint64_t tick);

// A folder as the player would type it: ~ for the home folder, and its end
// when it is too long for a line of `columns`.
std::string shown_folder(const std::filesystem::path& folder, size_t columns = overlay_columns);

// Where the farewell sends the player for FLUMB.TXT: the game's folder, or
// where the game is installed when that has none.
std::filesystem::path help_file_folder();

// Over the farewell: that a key closes the window, and where FLUMB.TXT is.
std::vector<std::string> farewell_lines(const std::filesystem::path& help_folder);

// After F12: the picture's name, and its folder.
std::vector<std::string> saved_picture_lines(const std::filesystem::path& picture);
// After an F12 that saved nothing: why, in the system's words, from "cannot
// write PATH: WHY"; on one line where it fits (the replay's line may take the
// second).
std::vector<std::string> unsaved_picture_lines(const std::string& error);
