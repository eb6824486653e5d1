#include "platform/sdl/key_bindings.h"

#include <algorithm>
#include <cstdlib>

#include "platform/key_actions.h"

namespace {

// What a bound key gives: the game's keystroke, or the window's own action.
Input input_of_action(const KeyActionRow& row) {
  switch (row.action) {
    case KeyAction::fullscreen:
      return Input{InputKind::toggle_fullscreen, {}};
    case KeyAction::screenshot:
      return Input{InputKind::screenshot, {}};
    case KeyAction::pause:
      return Input{InputKind::pause, {}};
    case KeyAction::help:
      return Input{InputKind::help, {}};
    case KeyAction::turn_left:
    case KeyAction::turn_right:
    case KeyAction::fire:
    case KeyAction::power:
    case KeyAction::enter:
    case KeyAction::escape:
      break;
  }
  return Input{InputKind::keystroke, row.keystroke.value_or(Keystroke{})};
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

// What the window's usual keys already do (keymap.cpp), by action.
const char* usual_action_of(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT:
      return "turn_left";
    case SDLK_RIGHT:
      return "turn_right";
    case SDLK_SPACE:
      return "fire";
    case SDLK_SLASH:
    case SDLK_0:
      return "power";
    case SDLK_PAUSE:
    case SDLK_p:
      return "pause";
    case SDLK_F1:
      return "help";
    case SDLK_F11:
      return "fullscreen";
    case SDLK_F12:
      return "screenshot";
    default:
      return nullptr;  // Esc and Enter: bound to themselves, they change nothing
  }
}

// The modifier a key is, for a key bound as itself: its own press carries it.
uint16_t modifier_of(SDL_Keycode code) {
  switch (code) {
    case SDLK_LCTRL:
      return KMOD_LCTRL;
    case SDLK_RCTRL:
      return KMOD_RCTRL;
    case SDLK_LALT:
      return KMOD_LALT;
    case SDLK_RALT:
      return KMOD_RALT;
    case SDLK_LSHIFT:
      return KMOD_LSHIFT;
    case SDLK_RSHIFT:
      return KMOD_RSHIFT;
    case SDLK_LGUI:
      return KMOD_LGUI;
    case SDLK_RGUI:
      return KMOD_RGUI;
    default:
      return 0;
  }
}

}  // namespace

void KeyBindings::set(const WindowSettings& settings, std::vector<std::string>& complaints) {
  bound_.clear();
  names_.clear();
  held_modifiers_ = 0;
  // Which action each key the file named already means, and on which line.
  struct Taken {
    std::string action;
    int line = 0;
  };
  std::map<SDL_Keycode, Taken> taken;
  std::vector<std::pair<std::string, KeyName>> lines;
  for (const auto& [action, names] : settings.keys)
    for (const KeyName& k : names)
      if (k.line != 0) lines.emplace_back(action, k);
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.second.line < b.second.line; });
  for (const auto& [action, k] : lines) {
    const std::string at = settings.file + ":" + std::to_string(k.line) + ": ";
    const SDL_Keycode code = SDL_GetKeyFromName(k.name.c_str());
    if (code == SDLK_UNKNOWN) {
      complaints.push_back(at + "no key called '" + k.name + "'; ignored");
      continue;
    }
    std::string said = at + "'" + k.name + "' is ";
    if (const char* own = own_action_of(code); own != nullptr && action != own) {
      said += std::string("always ") + (own == std::string("escape") ? "Esc" : "Enter");
      said += " to the game; it cannot be bound to ";
      said += action;
      said += "; ignored";
      complaints.push_back(std::move(said));
      continue;
    }
    std::optional<Taken> was;
    if (const char* usual = usual_action_of(code)) was = Taken{usual, 0};
    if (const auto it = taken.find(code); it != taken.end()) was = it->second;
    if (was) {
      said += was->action;
      said += " already (";
      said +=
          was->line == 0 ? "one of its usual keys" : "bound on line " + std::to_string(was->line);
      if (was->action == action) {
        said += "); nothing to add";
      } else {
        said += "); a key does one thing, so it is not bound to ";
        said += action;
      }
      complaints.push_back(std::move(said));
      continue;
    }
    taken.emplace(code, Taken{action, k.line});
    if (const KeyActionRow* row = find_key_action(action)) {
      bound_[code] = input_of_action(*row);
      held_modifiers_ |= modifier_of(code);
    }
    names_[action].push_back(k.name);
  }
}

std::optional<Input> KeyBindings::find(const SDL_KeyboardEvent& event) const {
  // Ctrl or Alt held makes another key a shortcut, unless that Ctrl or Alt is
  // a bound key of its own (Ctrl as fire, held while turning).
  const uint16_t held = event.keysym.mod & (KMOD_CTRL | KMOD_ALT) & ~held_modifiers_;
  const bool is_modifier = modifier_of(event.keysym.sym) != 0;
  if (held != 0 && !is_modifier) return std::nullopt;
  const auto it = bound_.find(event.keysym.sym);
  if (it == bound_.end()) return std::nullopt;
  // Window actions once a press, as their own keys are.
  if (event.repeat != 0 && it->second.kind != InputKind::keystroke) return Input{};
  return it->second;
}

void order_by_line(std::vector<std::string>& complaints, const std::string& file) {
  const std::string prefix = file + ":";
  const auto line_of = [&](const std::string& c) {
    if (file.empty() || c.rfind(prefix, 0) != 0) return 0L;
    return std::strtol(c.c_str() + prefix.size(), nullptr, 10);
  };
  std::stable_sort(
      complaints.begin(), complaints.end(),
      [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
}
