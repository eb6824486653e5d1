// Desktop keys and controller buttons as PC keystrokes. Printable characters
// come from text input, so they are what the player's layout prints (shift and
// caps lock included); key presses give only the keys that have no character.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/backend.h"

enum class InputKind { nothing, keystroke, lone_modifier, toggle_fullscreen, screenshot, pause };

struct Input {
  InputKind kind = InputKind::nothing;
  Keystroke key;
  bool operator==(const Input&) const = default;
};

// A key press (auto-repeats included) as what it means to the program.
Input input_of_key_down(const SDL_KeyboardEvent& event);
// Typed text (UTF-8): one keystroke a printable ASCII character; not P, which
// pauses (the game never reads it).
std::vector<Keystroke> keystrokes_of_text(const char* utf8);
// A game controller button: the D-pad as the arrows, A Space, B "/", Start
// Enter, Back Esc.
Input input_of_button(uint8_t button);
