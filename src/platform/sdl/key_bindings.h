// Keys the settings file binds to the game's keys and the window's: a bound
// key gives the keystroke the game expects for its action (so recordings replay
// the same), or the window's own action.
#pragma once
#include <SDL.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdl/keymap.h"
#include "platform/window_settings.h"

class KeyBindings {
 public:
  // Takes the keys the settings file named (not the defaults, which the key
  // map gives anyway). A name the desktop does not know adds a complaint.
  void set(const WindowSettings& settings, std::vector<std::string>& complaints);
  // What a key press means when it is bound; presses with Ctrl or Alt never are.
  std::optional<Input> find(const SDL_KeyboardEvent& event) const;
  // The names taken, by action, as the settings file gave them (for the help).
  const std::map<std::string, std::vector<std::string>>& names() const { return names_; }

 private:
  std::map<SDL_Keycode, Input> bound_;
  std::map<std::string, std::vector<std::string>> names_;
};
