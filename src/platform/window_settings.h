// What the settings file says about the window, as the program's entry reads it
// and the window backend applies it. Plain values: no desktop library here.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

enum class Scaling { sharp, whole, nearest };

// Where the window is and how large; a size of 0 lets the backend choose.
struct WindowPlace {
  int width = 0, height = 0;
  std::optional<int> x, y;
  bool fullscreen = false;
  bool operator==(const WindowPlace&) const = default;
};

// One key named for an action, with the settings line it came from.
struct KeyName {
  std::string name;  // as the desktop names it: "Left", "A", "Space", "F11"
  int line = 0;
};

struct WindowSettings {
  WindowPlace place;
  Scaling scaling = Scaling::sharp;
  bool pause_on_focus_loss = true;
  bool keep_games = true;  // every session with a game kept, for --games and --watch
  std::map<std::string, std::vector<KeyName>> keys;  // action (key_actions.h): its keys
  std::string file;  // for messages about a line: empty when no file was read
};
