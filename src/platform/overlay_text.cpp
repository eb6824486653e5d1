/*
 * Builds the overlay's words as lists of lines, laid out by counting bytes as columns. The help
 * and the paused replay pad their keys to a fixed width so that the descriptions line up, and take
 * the replay's keys from one shared table. The strip picks its lines by priority from the state it
 * is handed. Nothing is kept between calls, but the folder functions read HOME, the current folder
 * and the file system each time.
 */
#include "platform/overlay_text.h"

#include <cstdlib>
#include <optional>

#include "platform/game_directory.h"
#include "platform/key_actions.h"
#include "platform/replay_keys.h"

namespace {

// One row of the help: its group, the built-in keys, what they do, and the
// action whose keys the player may add to them.
struct HelpRow {
  // Empty on a row that continues the group above it.
  const char* group;
  const char* keys;
  const char* what;
  // Without an action a row shows its built-in keys alone, so fullscreen's own keys appear beside
  // F11 and not again at Alt+Enter.
  std::optional<KeyAction> action;
};

constexpr HelpRow help_rows[] = {
    {"Menu", "Up, Down", "move the arrow", std::nullopt},
    {"", "Enter", "choose", KeyAction::enter},
    {"", "Esc", "leave the game", KeyAction::escape},
    {"Play", "Left", "turn left", KeyAction::turn_left},
    {"", "Right", "turn right", KeyAction::turn_right},
    {"", "Space", "fire", KeyAction::fire},
    {"", "/ 0 Enter", "the power move,", KeyAction::power},
    {"", "", "while FART is lit", std::nullopt},
    {"", "Esc", "end the game", KeyAction::escape},
    {"Window", "F11", "fullscreen", KeyAction::fullscreen},
    {"", "Alt+Enter", "fullscreen", std::nullopt},
    {"", "F12", "save a picture", KeyAction::screenshot},
    {"", "Pause, P", "pause", KeyAction::pause},
    {"", "F1", "this help", KeyAction::help},
};

// With 8 and 12 columns taken, 18 of the 38 are left for what a key does.
constexpr size_t group_width = 8, keys_width = 12;

// The keys' column, as many lines as the names need.
std::vector<std::string> keys_column(std::vector<std::string> names) {
  // Starting with one empty line gives a row without keys a line for its description.
  std::vector<std::string> lines{""};
  for (std::string& name : names) {
    // A name is cut to 11 characters, which keeps a blank before the description.
    if (name.size() > keys_width - 1) name.resize(keys_width - 1);
    std::string& line = lines.back();
    if (line.empty()) {
      line = name;
    } else if (line.size() + 2 + name.size() <= keys_width - 1) {
      line += ", " + name;
    } else {
      line += ",";
      lines.push_back(name);
    }
  }
  return lines;
}

// Only ever lengthens: text already wider than the column is returned whole and pushes what
// follows to the right.
std::string padded(std::string s, size_t width) {
  if (s.size() < width) s.resize(width, ' ');
  return s;
}

}  // namespace

std::vector<std::string> help_lines(const std::map<std::string, std::vector<std::string>>& own_keys,
                                    bool replaying) {
  std::vector<std::string> lines{"FLUMBERDASH: THE KEYS", ""};
  for (const HelpRow& row : help_rows) {
    std::vector<std::string> names;
    // The built-in keys go in as one name, so "Up, Down" is never split over two lines.
    if (row.keys[0] != '\0') names.emplace_back(row.keys);
    if (row.action)
      if (const auto own = own_keys.find(std::string(key_action_row(*row.action).name));
          own != own_keys.end())
        names.insert(names.end(), own->second.begin(), own->second.end());
    const std::vector<std::string> keys = keys_column(names);
    for (size_t i = 0; i < keys.size(); ++i) {
      std::string line = padded(i == 0 ? row.group : "", group_width) + padded(keys[i], keys_width);
      // The description stands beside the first line of keys; further lines carry keys alone.
      if (i == 0) line += row.what;
      while (!line.empty() && line.back() == ' ') line.pop_back();
      lines.push_back(std::move(line));
    }
  }
  lines.push_back(padded("Games", group_width) + "flumberdash --games lists them");
  lines.push_back(padded("", group_width) + "and --watch last, record or N");
  if (replaying) {
    const char* group = "Replay";
    for (const ReplayKeyHelp& k : replay_key_help()) {
      lines.push_back(padded(group, group_width) + padded(k.keys, keys_width) + k.what);
      group = "";
    }
  }
  lines.emplace_back("");
  lines.emplace_back("Any key goes back to the game.");
  return lines;
}

std::vector<std::string> paused_lines() {
  return {"PAUSED", "", "P, Pause or a click plays on"};
}

std::vector<std::string> replay_paused_lines() {
  std::vector<std::string> lines{"REPLAY PAUSED", ""};
  for (const ReplayKeyHelp& k : replay_key_help()) lines.push_back(padded(k.keys, 12) + k.what);
  return lines;
}

std::vector<std::string> first_hint_lines() {
  return {"F1 shows the keys"};
}

std::vector<std::string> replay_over_lines() {
  return {"The replay is over: the keys are yours", "Play on, or close the window"};
}

std::vector<std::string> not_counted_lines() {
  return {"What you play now is not kept", "and leaves your record as it was"};
}

// The note outranks the session's standing lines, and those about uncounted play replace the whole
// list rather than add to it. The mark goes in first so that the cut to two lines drops the end of
// a note, never the mark: a mark and a two-line note keep the note's first line.
std::vector<std::string> strip_lines(const StripState& state) {
  std::vector<std::string> lines;
  if (state.replaying) lines.push_back(state.mark);
  if (!state.message.empty())
    lines.insert(lines.end(), state.message.begin(), state.message.end());
  else if (state.replay_over)
    lines = not_counted_lines();
  else if (!state.replaying && !state.help_seen && !state.farewell)
    lines = first_hint_lines();
  if (lines.size() > 2) lines.resize(2);
  return lines;
}

std::string replay_mark(double pace, double fastest_pace, uint64_t tick) {
  // The fraction is dropped: 108 / 18.2065 is 5.93 and shows as 0:05.
  const auto seconds = static_cast<uint64_t>(static_cast<double>(tick) / 18.2065);
  const std::string second = std::to_string(seconds % 60);
  std::string mark = "REPLAY ";
  // The fastest pace is tested first, so it is named even when it is a whole number. Otherwise 2
  // gives "x2", and 0.5, written out as "0.500000", is cut to "x0.50".
  if (pace >= fastest_pace)
    mark += "fastest";
  else if (pace == static_cast<double>(static_cast<int>(pace)))
    mark += "x" + std::to_string(static_cast<int>(pace));
  else
    mark += "x" + std::to_string(pace).substr(0, 4);
  // The leading std::string matters: a plain literal plus a char would move the pointer instead of
  // joining text.
  mark += std::string(" ") + overlay_dot + " " + std::to_string(seconds / 60) + ":" +
          (second.size() < 2 ? "0" : "") + second + " (tick " + std::to_string(tick) + ")";
  return mark;
}

std::string shown_folder(const std::filesystem::path& folder, size_t columns) {
  std::string shown = folder.lexically_normal().string();
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  const char* home = std::getenv("HOME");
  // A HOME that is unset or relative is ignored, and one that is just "/" is passed over below,
  // since every absolute path would match it.
  if (home != nullptr && home[0] == '/') {
    std::string h = std::filesystem::path(home).lexically_normal().string();
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    // The slash is part of the comparison so that /home/me2 is not taken to lie in /home/me.
    if (h.size() > 1 && (shown == h || shown.rfind(h + "/", 0) == 0))
      shown = "~" + shown.substr(h.size());
  }
  // The end of the path tells folders apart best, so the front gives way: at 38 columns the last
  // 35 characters follow the dots. Needs columns to be at least 3, or the subtraction wraps round.
  if (shown.size() > columns) shown = "..." + shown.substr(shown.size() - (columns - 3));
  return shown;
}

std::vector<std::string> farewell_lines(const std::filesystem::path& help_folder) {
  return {"FLUMB.TXT, the game's help, is in", shown_folder(help_folder), "",
          "Any key or a click closes the window"};
}

std::vector<std::string> saved_picture_lines(const std::filesystem::path& picture) {
  std::string name = picture.filename().string();
  // The 6 is the length of "Saved ", as the 3 below is that of "in ".
  if (name.size() > overlay_columns - 6) name.resize(overlay_columns - 6);
  return {"Saved " + name, "in " + shown_folder(picture.parent_path(), overlay_columns - 3)};
}

std::vector<std::string> unsaved_picture_lines(const std::string& error) {
  const std::string said = "No picture saved";
  // Searching from the back finds the reason even when the path itself holds a colon and a space.
  const size_t colon = error.rfind(": ");
  if (colon == std::string::npos) return {said};
  std::string why = error.substr(colon + 2);
  // The fixed words take 16 columns and the separator 2, so a reason of up to 20 characters stays
  // on one line.
  if (said.size() + 2 + why.size() <= overlay_columns) return {said + ": " + why};
  if (why.size() > overlay_columns) why.resize(overlay_columns);
  return {said, why};
}

// The error code overloads keep a failed lookup from throwing: it counts as no file there, and the
// search goes on. The current folder is also the answer when no directory has the file.
std::filesystem::path help_file_folder() {
  std::error_code e;
  std::filesystem::path here = std::filesystem::current_path(e);
  if (std::filesystem::is_regular_file(here / "FLUMB.TXT", e)) return here;
  for (const std::filesystem::path& dir : shipped_data_directories())
    if (std::filesystem::is_regular_file(dir / "FLUMB.TXT", e)) return dir;
  return here;
}
