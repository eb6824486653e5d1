/*
 * Turns the text of a TOML settings file into Settings, and produces the commented text such a
 * file starts with. Reading begins from built-in defaults: read_settings fetches the text, and
 * read_settings_text parses it, blanking a refused line and parsing again until the rest is
 * accepted or it gives up. Only after a good parse does a Reader walk the tables and overwrite
 * defaults with the values that pass their checks. Complaints gather in the Reader and reach the
 * caller's list, sorted by line, in finish(). place_to_open later lays the written window place
 * over a remembered one.
 */
#include "app/settings.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

#include "app/shown_text.h"
#include "platform/file_safety.h"
#include "platform/game_directory.h"
#include "platform/key_actions.h"

namespace fs = std::filesystem;

namespace {

// A settings file is some lines; tens of kilobytes is already none.
constexpr size_t largest_settings_file = 64 * 1024;

// These spellings must match the ones read_window accepts, since default_settings_text writes one
// of them into the file.
const char* scaling_name(Scaling s) {
  switch (s) {
    case Scaling::whole:
      return "whole";
    case Scaling::nearest:
      return "nearest";
    // Sharp leaves the switch for the return below, so a value outside the enum also gets a name.
    case Scaling::sharp:
      break;
  }
  return "sharp";
}

// A TOML basic string: only the quote and the backslash are escaped, so a"b becomes "a\"b".
// Control characters would pass through as they are.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Checks parsed tables entry by entry. A value that fails its check leaves the setting as it was
// and adds a complaint, so one bad entry never stops the others from being read.
class Reader {
 public:
  // The complaints list is held by reference and must outlive the Reader; nothing is added to it
  // before finish().
  Reader(const fs::path& path, std::vector<std::string>& complaints)
      : path_(path.string()), complaints_(complaints) {}

  // One short line, whatever bytes the file put in the names it repeats.
  void complain(int line, const std::string& what) {
    // The limit of 200 applies to the message alone, so the path and line number in front are kept
    // whole.
    said_.emplace_back(line, path_ + ":" + std::to_string(line) + ": " + shown(what, 200));
  }
  // What was said, in the file's line order (TOML's tables are read by name).
  void finish() {
    // Stable, so that two complaints about the same line stay in the order they were made.
    std::stable_sort(said_.begin(), said_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [line, what] : said_) complaints_.push_back(std::move(what));
    // The texts were moved out above; clearing lets a second finish() add nothing.
    said_.clear();
  }
  static int line_of(const toml::node& n) { return static_cast<int>(n.source().begin.line); }
  static int line_of(const toml::key& k) { return static_cast<int>(k.source().begin.line); }

  void read_window(const toml::table& t, Settings& all) {
    WindowSettings& s = all.window;
    for (auto&& entry : t) {
      const toml::key& key = entry.first;
      const toml::node& node = entry.second;
      const std::string name(key.str());
      const int line = line_of(key);
      // These two helpers read the entry at hand, complain by themselves and return nullopt on a
      // bad value, so the branches below need no error handling of their own.
      auto whole = [&](int low, int high) -> std::optional<int> {
        // value_exact converts nothing: 960.0 and "960" are both refused where 960 is taken. The
        // range is checked on the 64-bit value, before the cast to int could change it.
        const auto v = node.value_exact<int64_t>();
        if (!v || *v < low || *v > high) {
          complain(line, name + " wants a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + "; the default is kept");
          return std::nullopt;
        }
        return static_cast<int>(*v);
      };
      auto flag = [&]() -> std::optional<bool> {
        const auto v = node.value_exact<bool>();
        if (!v) complain(line, name + " wants true or false; the default is kept");
        return v;
      };
      if (name == "width") {
        // A refused size or position stays nullopt, just as if the line were left out, and
        // place_to_open then uses the remembered value.
        all.place.width = whole(320, 16384);
      } else if (name == "height") {
        all.place.height = whole(240, 16384);
      } else if (name == "x") {
        all.place.x = whole(-16384, 16384);
      } else if (name == "y") {
        all.place.y = whole(-16384, 16384);
      } else if (name == "fullscreen") {
        all.place.fullscreen = flag();
      } else if (name == "pause_on_focus_loss") {
        // Unlike the parts of the place, this setting has no "left out" state: a bad value falls
        // back to what the field already holds.
        s.pause_on_focus_loss = flag().value_or(s.pause_on_focus_loss);
      } else if (name == "keep_games") {
        s.keep_games = flag().value_or(s.keep_games);
      } else if (name == "scaling") {
        // A value that is not a string gives nullopt, which equals none of the three names and so
        // ends in the same complaint as a misspelt one.
        const auto v = node.value_exact<std::string>();
        if (v == "sharp")
          s.scaling = Scaling::sharp;
        else if (v == "whole")
          s.scaling = Scaling::whole;
        else if (v == "nearest")
          s.scaling = Scaling::nearest;
        else
          complain(line, "scaling is \"sharp\", \"whole\" or \"nearest\"; the default is kept");
      } else {
        complain(line, "no setting '" + name + "' in [window]; ignored");
      }
    }
  }

  // Takes a single key name or an array of them for each action. An entry is accepted whole or not
  // at all.
  void read_keys(const toml::table& t, WindowSettings& s) {
    for (auto&& [key, node] : t) {
      const std::string name(key.str());
      const int line = line_of(key);
      // Checked before the value is looked at, so an unknown name never becomes an entry in
      // s.keys.
      if (find_key_action(name) == nullptr) {
        complain(line, "no key binding '" + name + "' in [keys]; ignored");
        continue;
      }
      std::vector<KeyName> names;
      bool good = true;
      if (const auto one = node.value_exact<std::string>()) {
        good = !one->empty();
        names.push_back(KeyName{*one, line});
      } else if (const toml::array* list = node.as_array()) {
        for (const toml::node& item : *list) {
          const auto v = item.value_exact<std::string>();
          // One bad item condemns the list: ["A", 3] collects "A", then turns good false at 3, and
          // the collected name is dropped below.
          good = good && v.has_value() && !v->empty();
          // Each name keeps the line of its own item, which in a list spread over several lines
          // differs from the line of the key.
          if (v) names.push_back(KeyName{*v, line_of(item)});
        }
      } else {
        good = false;
      }
      if (!good) {
        complain(line, name +
                           " wants a key name or a list of them, such as [\"Left\", \"A\"]; "
                           "the default is kept");
        continue;
      }
      // Replaces the usual keys that default_settings stored under this name rather than adding to
      // them. An empty list passes the check and leaves the name with no keys here.
      s.keys[name] = std::move(names);
    }
  }

 private:
  std::string path_;
  std::vector<std::string>& complaints_;
  std::vector<std::pair<int, std::string>> said_;
};

}  // namespace

std::optional<fs::path> default_settings_path() {
  const std::optional<fs::path> folder = user_config_directory();
  if (!folder) return std::nullopt;
  return *folder / "settings.toml";
}

namespace {

std::string trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  // A blank line must leave here, because substr throws when its start is npos.
  if (first == std::string::npos) return "";
  // For "  a b " the first kept index is 2 and the last is 4, so 3 characters are copied.
  // Stripping \r as well lets files with CRLF line ends be judged alike.
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// A line that is good TOML by itself is wrong only beside the others.
bool reads_alone(const std::string& line) {
  // The table must not be empty either, since a blank line or a lone comment also parses without
  // error.
  const toml::parse_result alone = toml::parse(line);
  return alone && !alone.table().empty();
}

// Whether a line has a byte beyond ASCII outside a quoted string or a comment.
// toml++ 3.3 reaches code it marks unreachable when it asks whether some such
// letters (U+00A1 to U+0499) are white space, so they never get that far; in
// quotes (a key's name) and comments they are read as ever.
bool has_bare_non_ascii(std::string_view line) {
  // Holds the character that opened the current string, or 0 outside one, so an apostrophe within
  // double quotes does not close them.
  char quote = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quote == 0 && c == '#') return false;
    if (quote == 0 && (c == '"' || c == '\'')) {
      quote = c;
    } else if (quote != 0 && c == quote) {
      quote = 0;
    } else if (quote == '"' && c == '\\') {
      // Only double-quoted strings have escapes; in single quotes a backslash is an ordinary
      // character and the next quote closes the string.
      ++i;  // an escape: the next character is the string's
    } else if (quote == 0 && static_cast<unsigned char>(c) >= 0x80) {
      return true;
    }
  }
  return false;
}

Settings default_settings() {
  Settings all;
  for (const KeyActionRow& row : key_actions)
    for (const std::string_view key : row.usual_keys)
      if (!key.empty())
        all.window.keys[std::string(row.name)].push_back(KeyName{std::string(key), 0});
  return all;
}

// What a line TOML could not read should have been, in the player's words:
// the parser's own words name its grammar, not the player's mistake.
std::string what_the_line_wants(const std::string& raw) {
  // The tests below run from the plainest slip to the least certain, and each relies on the
  // earlier ones having failed. For example, width = "960 has a name and a value, but no second
  // quote, so it gets the unclosed text message.
  const std::string line = trimmed(raw);
  if (line.empty() || line[0] == '#')
    return "a text or a list opened above is not closed (a missing \" or ])";
  if (line[0] == '[') {
    if (line.find(']') == std::string::npos) return "expected ] to close the section's name";
    // A section header that parses alone was refused only because of the lines around it, which is
    // taken to mean a repeat.
    if (reads_alone(line)) return "the section " + line + " comes twice";
    return "expected a section's name in brackets, such as [window] or [keys]";
  }
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return "expected a setting, as name = value";
  const std::string name = trimmed(line.substr(0, equals));
  if (name.empty()) return "expected a setting's name before '='";
  if (name.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-") !=
      std::string::npos)
    return "expected a setting's name of letters, digits and _ before '=', not '" + name + "'";
  const std::string value = trimmed(line.substr(equals + 1));
  if (value.empty() || value[0] == '#') return "expected a value after '" + name + " ='";
  if (value[0] == '[' && value.find(']') == std::string::npos)
    return "expected ] to close the list after '" + name + " ='";
  if (value[0] == '"' && value.find('"', 1) == std::string::npos)
    return "expected \" to close the text after '" + name + " ='";
  // The later line is the one blanked, so the earlier value is what remains.
  if (reads_alone(line)) return name + " is given twice; the first is kept";
  return "expected a value after '" + name +
         " =': a number, true or false, \"text\" in quotes or a list such as [\"A\", \"B\"]";
}

}  // namespace

Settings read_settings(const fs::path& path, std::vector<std::string>& complaints) {
  Settings all = default_settings();
  std::error_code e;
  // symlink_status does not follow links, so a link to a missing target counts as present and goes
  // on to the read below, where a failure is reported instead of passing silently.
  if (fs::symlink_status(path, e).type() == fs::file_type::not_found) return all;
  std::string reason;
  const std::optional<std::string> whole =
      read_regular_file(path.string(), largest_settings_file, reason);
  if (!whole) {
    complaints.push_back(path.string() + ": cannot be read (" + reason +
                         "); the defaults are used and the file is left as it is");
    return all;
  }
  // Starts again from fresh defaults; the ones built above serve only the two early returns.
  return read_settings_text(*whole, path, complaints);
}

// Settings change only in the round that parses. If no round does, the result is the defaults plus
// the file's path, along with the complaints made on the way.
Settings read_settings_text(std::string_view whole, const fs::path& path,
                            std::vector<std::string>& complaints) {
  Settings all = default_settings();
  WindowSettings& s = all.window;
  s.file = path.string();
  std::vector<std::string> lines;
  {
    std::istringstream split{std::string(whole)};
    for (std::string line; std::getline(split, line);) lines.push_back(line);
  }
  Reader reader(path, complaints);
  for (size_t i = 0; i < lines.size(); ++i)
    if (has_bare_non_ascii(lines[i])) {
      reader.complain(static_cast<int>(i + 1),
                      "letters beyond ASCII belong in quotes or a comment; the line is ignored");
      // Emptied, not erased: the later lines keep their numbers, so complaints still point at the
      // right place in the player's file.
      lines[i].clear();
    }
  // A line TOML cannot read is blanked and the rest read again, so that one
  // slip costs only that line.
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::string text;
    // Room for the text plus one newline per line, as getline took the newlines off.
    text.reserve(whole.size() + lines.size());
    for (const std::string& line : lines) text.append(line).push_back('\n');
    // Read without exceptions: a slip is the usual case for a hand-edited file.
    const toml::parse_result parsed = toml::parse(text, path.string());
    // A window or keys entry that is not a table, such as window = 3, falls to the last branch and
    // is reported like an unknown name.
    if (parsed) {
      for (auto&& [key, node] : parsed.table()) {
        const std::string name(key.str());
        if (name == "window" && node.is_table())
          reader.read_window(*node.as_table(), all);
        else if (name == "keys" && node.is_table())
          reader.read_keys(*node.as_table(), s);
        else
          reader.complain(Reader::line_of(key), "no section or setting '" + name + "'; ignored");
      }
      reader.finish();
      return all;
    }
    const auto line = static_cast<size_t>(parsed.error().source().begin.line);
    // The parser counts lines from 1. A position of 0 or past the last line has no text to quote,
    // so the message is then chosen as for an empty line.
    const bool known = line > 0 && line <= lines.size();
    reader.complain(static_cast<int>(line),
                    what_the_line_wants(known ? lines[line - 1] : "") + "; the line is ignored");
    // Blanking an empty line would change nothing and the same error would return each round, so
    // the loop stops here.
    if (!known || lines[line - 1].empty()) break;
    lines[line - 1].clear();
  }
  // Reached after the break or after 50 failed rounds, with no table ever read.
  reader.finish();
  return all;
}

// With only width = 960 written and 800 by 600 remembered, the window gets 960 by 600. x and y are
// copied as optionals, so a position known to neither side stays unset.
WindowPlace place_to_open(const PlaceSetting& written, const WindowPlace& remembered) {
  WindowPlace p = remembered;
  if (written.width) p.width = *written.width;
  if (written.height) p.height = *written.height;
  if (written.x) p.x = written.x;
  if (written.y) p.y = written.y;
  if (written.fullscreen) p.fullscreen = *written.fullscreen;
  return p;
}

// Both section headers are left uncommented, so a setting whose # is removed lands in its section.
// The scaling name and the keys come from the code, but the true and false values are literals: a
// changed default must be changed here too.
std::string default_settings_text() {
  std::string t;
  t += "# Flumberdash settings. The game reads this file at every start and never\n";
  t += "# writes it again: it is yours. Take the # off a line to change that setting.\n";
  t += "# A line it cannot read is named on stderr and left at its default.\n\n";
  t += "[window]\n";
  t += "# The window's size in pixels, and the place of its top left corner on the\n";
  t += "# desktop. Left out, the window opens as large as fits and where you left it.\n";
  t += "# width = 960\n";
  t += "# height = 720\n";
  t += "# x = 100\n";
  t += "# y = 100\n";
  t += "# Start in fullscreen (F11 or Alt+Enter switches). Left out, as you left it.\n";
  t += "# fullscreen = false\n";
  t += "# How the 320x200 picture is enlarged, always with black bars where the window\n";
  t += "# is not its shape: \"sharp\" (whole steps, then one smooth step to the largest\n";
  t += "# 4:3 that fits), \"whole\" (each pixel a block of whole window pixels, as near\n";
  t += "# 4:3 as whole steps go, so smaller) or \"nearest\" (the largest 4:3 that fits,\n";
  t += "# each window pixel the nearest picture pixel: no blur, some rows wider).\n";
  t += std::string("# scaling = \"") + scaling_name(Scaling::sharp) + "\"\n";
  t += "# Pause when the window loses the keyboard or is minimised.\n";
  t += "# pause_on_focus_loss = true\n";
  t += "# Keep every session in which a game was played, to list with --games and\n";
  t += "# watch again with --watch (the last 20, and those that raised the record).\n";
  t += "# keep_games = true\n\n";
  t += "[keys]\n";
  t += "# More keys for each of the game's keys and the window's, by the desktop's\n";
  t += "# names for them (\"Left\", \"A\", \"Left Ctrl\", \"Keypad 4\", \"F11\"), one name or\n";
  t += "# a list. A key listed reaches the game as the key it stands for, so recordings\n";
  t += "# replay the same; the usual keys below keep working, and a key does one thing:\n";
  t += "# one that has a meaning already is named on stderr and left as it is.\n";
  for (const KeyActionRow& row : key_actions) {
    std::string list;
    for (const std::string_view key : row.usual_keys) {
      // Unused places in usual_keys are empty and must not be listed as a key named "".
      if (key.empty()) continue;
      if (!list.empty()) list += ", ";
      list += quoted(std::string(key));
    }
    t += "# ";
    t += row.name;
    t += " = [";
    t += list;
    t += "]\n";
  }
  return t;
}

bool write_default_settings(const fs::path& path, std::string& error) {
  return write_file_in_new_folders(path.string(), default_settings_text(), Existing::keep, error);
}
