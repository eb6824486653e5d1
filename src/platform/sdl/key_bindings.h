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

// Complaints "FILE:LINE: ..." about `file` in its line order, the rest first
// as they came.
void order_by_line(std::vector<std::string>& complaints, const std::string& file);

class KeyBindings {
 public:
  // Takes the keys the settings file named (not the defaults, which the key
  // map gives anyway), in the file's line order. A name the desktop does not
  // know, or a key that means an action already, adds a complaint and is left.
  void set(const WindowSettings& settings, std::vector<std::string>& complaints);
  // What a key press means when it is bound; presses with Ctrl or Alt held
  // never are, unless that Ctrl or Alt is bound itself. A modifier key can be
  // bound as itself (Left Ctrl as fire).
  std::optional<Input> find(const SDL_KeyboardEvent& event) const;
  // The names taken, by action, as the settings file gave them (for the help).
  const std::map<std::string, std::vector<std::string>>& names() const { return names_; }

 private:
  std::map<SDL_Keycode, Input> bound_;
  std::map<std::string, std::vector<std::string>> names_;
  uint16_t held_modifiers_ = 0;  // the modifiers bound as keys of their own
};
