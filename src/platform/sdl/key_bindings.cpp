/*
 * Turns the key names of the settings into a map from SDL key codes to inputs, and looks key
 * presses up in it. set rebuilds the map and the list of accepted names together, adding a
 * complaint for each name it refuses; find only reads the map.
 */
#include "platform/sdl/key_bindings.h"

namespace {

// A keystroke carries either a character with scan code 0 or a scan code with character 0. An
// action not listed here has no input.
std::optional<Input> input_of_action(const std::string& action) {
  auto key = [](uint8_t character, uint8_t scan) {
    return Input{InputKind::keystroke, Keystroke{character, scan}};
  };
  if (action == "turn_left") return key(0, 75);
  if (action == "turn_right") return key(0, 77);
  if (action == "fire") return key(' ', 0);
  if (action == "power") return key('/', 0);
  if (action == "enter") return key(13, 0);
  if (action == "escape") return key(27, 0);
  if (action == "fullscreen") return Input{InputKind::toggle_fullscreen, {}};
  if (action == "screenshot") return Input{InputKind::screenshot, {}};
  if (action == "pause") return Input{InputKind::pause, {}};
  if (action == "help") return Input{InputKind::help, {}};
  return std::nullopt;
}

// Esc and Enter are every way out of a game and through its menus: they always
// reach the game as themselves, whatever the settings say.
const char* own_action_of(SDL_Keycode code) {
  switch (code) {
    case SDLK_ESCAPE:
      return "escape";
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
      return "enter";
    default:
      return nullptr;
  }
}

}  // namespace

void KeyBindings::set(const WindowSettings& settings, std::vector<std::string>& complaints) {
  // Cleared first, so a second call replaces the earlier bindings instead of adding to them.
  bound_.clear();
  names_.clear();
  for (const auto& [action, names] : settings.keys) {
    const std::optional<Input> input = input_of_action(action);
    for (const KeyName& k : names) {
      if (k.line == 0) continue;
      const SDL_Keycode code = SDL_GetKeyFromName(k.name.c_str());
      if (code == SDLK_UNKNOWN) {
        complaints.push_back(settings.file + ":" + std::to_string(k.line) + ": no key called '" +
                             k.name + "'; ignored");
        continue;
      }
      // Naming Return for "enter" passes, as the key keeps its meaning; naming it for "fire" is
      // refused.
      if (const char* own = own_action_of(code); own != nullptr && action != own) {
        complaints.push_back(settings.file + ":" + std::to_string(k.line) + ": '" + k.name +
                             "' is always " + (own == std::string("escape") ? "Esc" : "Enter") +
                             " to the game; it cannot be bound to " + action + "; ignored");
        continue;
      }
      // When two actions name the same key, the one visited last gets it, though both names stay
      // in names_.
      if (input) bound_[code] = *input;
      names_[action].push_back(k.name);
    }
  }
}

// No value means that the key is not bound; an Input of kind nothing means that it is bound but
// this auto-repeat is to be ignored. The lookup goes by key code, so a binding follows the layout,
// not the key's position.
std::optional<Input> KeyBindings::find(const SDL_KeyboardEvent& event) const {
  if (event.keysym.mod & (KMOD_CTRL | KMOD_ALT)) return std::nullopt;
  const auto it = bound_.find(event.keysym.sym);
  if (it == bound_.end()) return std::nullopt;
  // Window actions once a press, as their own keys are.
  if (event.repeat != 0 && it->second.kind != InputKind::keystroke) return Input{};
  return it->second;
}
