/*
 * Translates SDL key presses, typed text and controller buttons into the program's inputs. A press
 * is matched by physical key first, then as F1 to F10, then as keypad navigation, and last by the
 * letter of the layout. Printable characters are left to keystrokes_of_text: if input_of_key_down
 * gave them as well, one press would type twice.
 */
#include "platform/sdl/keymap.h"

#include "platform/scan_codes.h"

namespace {

constexpr Keystroke character(uint8_t c) {
  return Keystroke{c, 0};
}
constexpr Keystroke extended(char scan) {
  // The scan codes come as char, which may be signed; the cast restores a byte in 0..255.
  return Keystroke{0, static_cast<uint8_t>(scan)};
}

Input key(Keystroke k) {
  return Input{InputKind::keystroke, k};
}

// The keypad's second meaning, with Num Lock off: its digits then type nothing.
Input keypad_navigation(SDL_Scancode code) {
  switch (code) {
    case SDL_SCANCODE_KP_8:
      return key(extended(scan_up));
    case SDL_SCANCODE_KP_2:
      return key(extended(scan_down));
    case SDL_SCANCODE_KP_4:
      return key(extended(scan_left));
    case SDL_SCANCODE_KP_6:
      return key(extended(scan_right));
    case SDL_SCANCODE_KP_7:
      return key(extended(scan_home));
    case SDL_SCANCODE_KP_1:
      return key(extended(scan_end));
    case SDL_SCANCODE_KP_9:
      return key(extended(scan_page_up));
    case SDL_SCANCODE_KP_3:
      return key(extended(scan_page_down));
    case SDL_SCANCODE_KP_0:
      return key(extended(scan_insert));
    case SDL_SCANCODE_KP_PERIOD:
      return key(extended(scan_delete));
    // Kind nothing tells input_of_key_down to go on with its later tests.
    default:
      return Input{};
  }
}

}  // namespace

Input input_of_key_down(const SDL_KeyboardEvent& event) {
  const SDL_Scancode code = event.keysym.scancode;
  const uint16_t mod = event.keysym.mod;
  const bool repeat = event.repeat != 0;
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Alt+Enter acts once a press, as auto-repeat would flip the window back and forth while the
      // keys are held. Plain Enter does repeat.
      if (mod & KMOD_ALT) return repeat ? Input{} : Input{InputKind::toggle_fullscreen, {}};
      return key(character(13));
    case SDL_SCANCODE_F11:
      return repeat ? Input{} : Input{InputKind::toggle_fullscreen, {}};
    case SDL_SCANCODE_F12:
      return repeat ? Input{} : Input{InputKind::screenshot, {}};
    case SDL_SCANCODE_PAUSE:
      return repeat ? Input{} : Input{InputKind::pause, {}};
    case SDL_SCANCODE_ESCAPE:
      return key(character(27));
    case SDL_SCANCODE_BACKSPACE:
      return key(character(8));
    case SDL_SCANCODE_TAB:
      return key(character(9));
    case SDL_SCANCODE_UP:
      return key(extended(scan_up));
    case SDL_SCANCODE_DOWN:
      return key(extended(scan_down));
    case SDL_SCANCODE_LEFT:
      return key(extended(scan_left));
    case SDL_SCANCODE_RIGHT:
      return key(extended(scan_right));
    case SDL_SCANCODE_HOME:
      return key(extended(scan_home));
    case SDL_SCANCODE_END:
      return key(extended(scan_end));
    case SDL_SCANCODE_PAGEUP:
      return key(extended(scan_page_up));
    case SDL_SCANCODE_PAGEDOWN:
      return key(extended(scan_page_down));
    case SDL_SCANCODE_INSERT:
      return key(extended(scan_insert));
    case SDL_SCANCODE_DELETE:
      return key(extended(scan_delete));
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      // Reported once a press, and apart from keystrokes, since a modifier alone types nothing.
      return repeat ? Input{} : Input{InputKind::lone_modifier, {}};
    default:
      break;
  }
  // Needs both SDL's codes and the PC scan codes to run on without gaps from F1 to F10: F5 becomes
  // scan_f1 + 4. F11 and F12 have returned above.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return key(extended(static_cast<char>(scan_f1 + (code - SDL_SCANCODE_F1))));
  // With Num Lock on, the keypad's digits arrive as text, so giving navigation here too would make
  // one press count twice.
  if (!(mod & KMOD_NUM)) {
    const Input nav = keypad_navigation(code);
    if (nav.kind != InputKind::nothing) return nav;
  }
  // P pauses too, for keyboards without a Pause key; by the letter the layout
  // prints, so that it is P wherever it is.
  const SDL_Keycode sym = event.keysym.sym;
  // Shift and Caps Lock don't matter, as the key code is the same. Ctrl+P is let through to the
  // next test, which makes it character 16 (15 letters after A, plus 1).
  if (sym == SDLK_p && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
    return repeat ? Input{} : Input{InputKind::pause, {}};
  // Ctrl with a letter types a control character, which text input leaves out.
  if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z)
    return key(character(static_cast<uint8_t>(sym - SDLK_a + 1)));
  // Printable keys end here too; their character comes with the text event.
  return Input{};
}

// Works byte by byte, which is enough for UTF-8: every byte of a character beyond ASCII is 128 or
// more and is dropped, so "aé1" gives the keystrokes a and 1. The text must end in a zero byte.
std::vector<Keystroke> keystrokes_of_text(const char* utf8) {
  std::vector<Keystroke> keys;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    // P is dropped here because its key press has already given a pause; passing it on would add a
    // keystroke to that.
    if (c >= 32 && c < 127 && c != 'p' && c != 'P') keys.push_back(character(c));
  }
  return keys;
}

// Gives the same keystrokes as the matching keys, so whatever reads them needs no controller case
// of its own. Buttons not listed give nothing.
Input input_of_button(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return key(extended(scan_up));
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return key(extended(scan_down));
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return key(extended(scan_left));
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return key(extended(scan_right));
    case SDL_CONTROLLER_BUTTON_A:
      return key(character(' '));
    case SDL_CONTROLLER_BUTTON_B:
      return key(character('/'));
    case SDL_CONTROLLER_BUTTON_START:
      return key(character(13));
    case SDL_CONTROLLER_BUTTON_BACK:
      return key(character(27));
    default:
      return Input{};
  }
}
