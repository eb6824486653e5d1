#include "app/settings.h"

#include <toml++/toml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/file_safety.h"

namespace fs = std::filesystem;

namespace {

// The desktop's name for each key an action has by default.
const std::map<std::string, std::vector<std::string>>& default_keys() {
  static const std::map<std::string, std::vector<std::string>> keys{
      {"turn_left", {"Left"}}, {"turn_right", {"Right"}}, {"fire", {"Space"}},
      {"power", {"/", "0"}},   {"enter", {"Return"}},     {"escape", {"Escape"}},
      {"pause", {"Pause"}},    {"help", {"F1"}},          {"fullscreen", {"F11"}},
      {"screenshot", {"F12"}}};
  return keys;
}

const char* scaling_name(Scaling s) {
  switch (s) {
    case Scaling::whole:
      return "whole";
    case Scaling::nearest:
      return "nearest";
    case Scaling::sharp:
      break;
  }
  return "sharp";
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

class Reader {
 public:
  Reader(const fs::path& path, std::vector<std::string>& complaints)
      : path_(path.string()), complaints_(complaints) {}

  void complain(int line, const std::string& what) {
    complaints_.push_back(path_ + ":" + std::to_string(line) + ": " + what);
  }
  static int line_of(const toml::node& n) { return static_cast<int>(n.source().begin.line); }
  static int line_of(const toml::key& k) { return static_cast<int>(k.source().begin.line); }

  void read_window(const toml::table& t, WindowSettings& s) {
    for (auto&& entry : t) {
      const toml::key& key = entry.first;
      const toml::node& node = entry.second;
      const std::string name(key.str());
      const int line = line_of(key);
      auto whole = [&](int low, int high) -> std::optional<int> {
        const auto v = node.value_exact<int64_t>();
        if (!v || *v < low || *v > high) {
          complain(line, name + " wants a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + "; the default is kept");
          return std::nullopt;
        }
        return static_cast<int>(*v);
      };
      auto flag = [&](bool& into) {
        if (const auto v = node.value_exact<bool>())
          into = *v;
        else
          complain(line, name + " wants true or false; the default is kept");
      };
      if (name == "width") {
        if (auto v = whole(320, 16384)) s.place.width = *v;
      } else if (name == "height") {
        if (auto v = whole(240, 16384)) s.place.height = *v;
      } else if (name == "x") {
        s.place.x = whole(-16384, 16384);
      } else if (name == "y") {
        s.place.y = whole(-16384, 16384);
      } else if (name == "fullscreen") {
        flag(s.place.fullscreen);
      } else if (name == "pause_on_focus_loss") {
        flag(s.pause_on_focus_loss);
      } else if (name == "keep_games") {
        flag(s.keep_games);
      } else if (name == "scaling") {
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

  void read_keys(const toml::table& t, WindowSettings& s) {
    for (auto&& [key, node] : t) {
      const std::string name(key.str());
      const int line = line_of(key);
      if (default_keys().count(name) == 0) {
        complain(line, "no key binding '" + name + "' in [keys]; ignored");
        continue;
      }
      std::vector<KeyName> names;
      bool good = true;
      if (const auto one = node.value_exact<std::string>()) {
        names.push_back(KeyName{*one, line});
      } else if (const toml::array* list = node.as_array()) {
        for (const toml::node& item : *list) {
          const auto v = item.value_exact<std::string>();
          good = good && v.has_value() && !v->empty();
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
      s.keys[name] = std::move(names);
    }
  }

 private:
  std::string path_;
  std::vector<std::string>& complaints_;
};

}  // namespace

std::optional<fs::path> default_settings_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/')
    return fs::path(config) / "flumberdash" / "settings.toml";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return fs::path(home) / ".config" / "flumberdash" / "settings.toml";
}

WindowSettings read_settings(const fs::path& path, std::vector<std::string>& complaints) {
  WindowSettings s;
  for (const auto& [action, names] : default_keys())
    for (const std::string& n : names) s.keys[action].push_back(KeyName{n, 0});
  std::ifstream in(path, std::ios::binary);
  if (!in) return s;
  s.file = path.string();
  std::ostringstream whole;
  whole << in.rdbuf();
  std::vector<std::string> lines;
  {
    std::istringstream split(whole.str());
    for (std::string line; std::getline(split, line);) lines.push_back(line);
  }
  Reader reader(path, complaints);
  // A line TOML cannot read is blanked and the rest read again, so that one
  // slip costs only that line.
  for (int attempt = 0; attempt < 50; ++attempt) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    try {
      const toml::table table = toml::parse(text, path.string());
      for (auto&& [key, node] : table) {
        const std::string name(key.str());
        if (name == "window" && node.is_table())
          reader.read_window(*node.as_table(), s);
        else if (name == "keys" && node.is_table())
          reader.read_keys(*node.as_table(), s);
        else
          reader.complain(Reader::line_of(key), "no section or setting '" + name + "'; ignored");
      }
      return s;
    } catch (const toml::parse_error& e) {
      const auto line = static_cast<size_t>(e.source().begin.line);
      reader.complain(static_cast<int>(line),
                      std::string(e.description()) + "; the line is ignored");
      if (line == 0 || line > lines.size() || lines[line - 1].empty()) break;
      lines[line - 1].clear();
    }
  }
  return s;
}

std::string settings_text(const WindowSettings& s) {
  std::string t;
  t += "# Flumberdash settings. The game reads this file at every start and writes the\n";
  t += "# window's size, place and fullscreen back when it ends. A line it cannot read\n";
  t += "# is named on stderr and left at its default.\n\n";
  t += "[window]\n";
  t += "# The window's size in pixels, and its place on the desktop (leave x and y out\n";
  t += "# to let the desktop place it).\n";
  if (s.place.width > 0) t += "width = " + std::to_string(s.place.width) + "\n";
  if (s.place.height > 0) t += "height = " + std::to_string(s.place.height) + "\n";
  t += s.place.x ? "x = " + std::to_string(*s.place.x) + "\n" : "# x = 100\n";
  t += s.place.y ? "y = " + std::to_string(*s.place.y) + "\n" : "# y = 100\n";
  t += "# Start in fullscreen (F11 or Alt+Enter switches).\n";
  t += std::string("fullscreen = ") + (s.place.fullscreen ? "true" : "false") + "\n";
  t += "# How the 320x200 picture is enlarged: \"sharp\" (whole steps, then one smooth\n";
  t += "# step to fill the window), \"whole\" (whole steps only, black bars around) or\n";
  t += "# \"nearest\" (the nearest pixel, fills the window).\n";
  t += std::string("scaling = \"") + scaling_name(s.scaling) + "\"\n";
  t += "# Pause when the window loses the keyboard or is minimised.\n";
  t += std::string("pause_on_focus_loss = ") + (s.pause_on_focus_loss ? "true" : "false") + "\n";
  t += "# Keep every session in which a game was played, to list with --games and\n";
  t += "# watch again with --watch (the last 20, and those that raised the record).\n";
  t += std::string("keep_games = ") + (s.keep_games ? "true" : "false") + "\n\n";
  t += "[keys]\n";
  t += "# Keys for each of the game's keys and the window's, by the desktop's names for\n";
  t += "# them (\"Left\", \"A\", \"Space\", \"Return\", \"F11\", \"Keypad 4\"). A key listed\n";
  t += "# reaches the game as the key it stands for, so recordings replay the same; the\n";
  t += "# usual keys keep working.\n";
  for (const std::string& action : bindable_actions()) {
    std::string list;
    const auto it = s.keys.find(action);
    if (it != s.keys.end())
      for (const KeyName& k : it->second) {
        if (!list.empty()) list += ", ";
        list += quoted(k.name);
      }
    t += action;
    t += " = [";
    t += list;
    t += "]\n";
  }
  return t;
}

bool write_settings(const fs::path& path, const WindowSettings& s, std::string& error) {
  std::error_code e;
  fs::create_directories(path.parent_path(), e);
  if (e) {
    error = "cannot create " + path.parent_path().string() + ": " + e.message();
    return false;
  }
  std::string failed_on;
  const int failure =
      write_file_into_place(path.string(), settings_text(s), Existing::replace, failed_on);
  if (failure != 0) {
    error = "cannot write " + failed_on + ": " + std::strerror(failure);
    return false;
  }
  return true;
}
