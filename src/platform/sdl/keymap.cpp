/*
 * Turns SDL key events, typed text and controller buttons into what the program reads: PC
 * keystrokes or actions of the window. A key press is tried against the window's actions first,
 * then against tables of keys by position, and last against what the layout prints. A press that
 * only types a character gives nothing here, because the same character arrives as text input and
 * is turned into a keystroke there. Nothing is remembered between calls.
 */
#include "platform/sdl/keymap.h"

#include <span>

#include "platform/pc_keys.h"
#include "platform/scan_codes.h"

namespace {

constexpr Keystroke character(uint8_t c) {
  return Keystroke{c, 0};
}
// A key without a character has 0 in the character's place and its scan code beside it; the cast
// keeps codes above 127 from turning negative where char is signed.
constexpr Keystroke extended(char scan) {
  return Keystroke{0, static_cast<uint8_t>(scan)};
}

Input key(Keystroke k) {
  return Input{InputKind::keystroke, k};
}

struct ScancodeKey {
  SDL_Scancode code;
  PcKey key;
};

// The keys without a character.
constexpr ScancodeKey scancode_keys[] = {
    {SDL_SCANCODE_RETURN, PcKey::enter},
    {SDL_SCANCODE_KP_ENTER, PcKey::enter},
    {SDL_SCANCODE_ESCAPE, PcKey::esc},
    {SDL_SCANCODE_BACKSPACE, PcKey::backspace},
    {SDL_SCANCODE_TAB, PcKey::tab},
    {SDL_SCANCODE_UP, PcKey::up},
    {SDL_SCANCODE_DOWN, PcKey::down},
    {SDL_SCANCODE_LEFT, PcKey::left},
    {SDL_SCANCODE_RIGHT, PcKey::right},
    {SDL_SCANCODE_HOME, PcKey::home},
    {SDL_SCANCODE_END, PcKey::end},
    {SDL_SCANCODE_PAGEUP, PcKey::page_up},
    {SDL_SCANCODE_PAGEDOWN, PcKey::page_down},
    {SDL_SCANCODE_INSERT, PcKey::insert},
    {SDL_SCANCODE_DELETE, PcKey::del},
};

// The keypad's second meaning, with Num Lock off: its digits then type nothing.
constexpr ScancodeKey keypad_keys[] = {
    {SDL_SCANCODE_KP_8, PcKey::up},      {SDL_SCANCODE_KP_2, PcKey::down},
    {SDL_SCANCODE_KP_4, PcKey::left},    {SDL_SCANCODE_KP_6, PcKey::right},
    {SDL_SCANCODE_KP_7, PcKey::home},    {SDL_SCANCODE_KP_1, PcKey::end},
    {SDL_SCANCODE_KP_9, PcKey::page_up}, {SDL_SCANCODE_KP_3, PcKey::page_down},
    {SDL_SCANCODE_KP_0, PcKey::insert},  {SDL_SCANCODE_KP_PERIOD, PcKey::del},
};

// A key not in the table gives an Input of kind nothing, which callers test for before they try
// the next table.
Input key_in(std::span<const ScancodeKey> keys, SDL_Scancode code) {
  for (const ScancodeKey& k : keys)
    if (k.code == code) return key(keystroke_of(k.key));
  return Input{};
}

}  // namespace

Input input_of_key_down(const SDL_KeyboardEvent& event) {
  const SDL_Scancode code = event.keysym.scancode;
  const uint16_t mod = event.keysym.mod;
  const bool repeat = event.repeat != 0;
  switch (code) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // An auto-repeat of Alt+Enter gives nothing, not Enter: held down, it would otherwise flip
      // the window back and forth or leak Enter into the game. Without Alt, Enter goes on to the
      // table below, repeats included.
      if (mod & KMOD_ALT) return repeat ? Input{} : Input{InputKind::toggle_fullscreen, {}};
      break;
    case SDL_SCANCODE_F11:
      return repeat ? Input{} : Input{InputKind::toggle_fullscreen, {}};
    case SDL_SCANCODE_F1:
      return repeat ? Input{} : Input{InputKind::help, {}};
    case SDL_SCANCODE_F12:
      return repeat ? Input{} : Input{InputKind::screenshot, {}};
    case SDL_SCANCODE_PAUSE:
      return repeat ? Input{} : Input{InputKind::pause, {}};
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return repeat ? Input{} : Input{InputKind::lone_modifier, {}};
    default:
      break;
  }
  if (const Input named = key_in(scancode_keys, code); named.kind != InputKind::nothing)
    return named;
  // F1 has returned above, so this gives F2 to F10; F3, say, is scan_f1 + 2. The sum relies on
  // both SDL's codes and the PC's running in order over these keys.
  if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F10)
    return key(extended(static_cast<char>(scan_f1 + (code - SDL_SCANCODE_F1))));
  // With Num Lock on, the keypad's digits fall through to the end and come as text instead.
  if (!(mod & KMOD_NUM)) {
    const Input nav = key_in(keypad_keys, code);
    if (nav.kind != InputKind::nothing) return nav;
  }
  // P pauses too, for keyboards without a Pause key; by the letter the layout
  // prints, so that it is P wherever it is.
  const SDL_Keycode sym = event.keysym.sym;
  // Ctrl+P is not a pause: it goes on to the control letters below and gives 'p' - 'a' + 1 = 16.
  if (sym == SDLK_p && !(mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)))
    return repeat ? Input{} : Input{InputKind::pause, {}};
  // Ctrl with a letter types a control character, which text input leaves out.
  if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z)
    return key(character(static_cast<uint8_t>(sym - SDLK_a + 1)));
  return Input{};
}

std::vector<Keystroke> keystrokes_of_text(const char* utf8) {
  std::vector<Keystroke> keys;
  for (const char* p = utf8; *p != '\0'; ++p) {
    const auto c = static_cast<unsigned char>(*p);
    if (c >= 32 && c < 127 && c != 'p' && c != 'P') keys.push_back(character(c));
  }
  return keys;
}

// Buttons give the same keystrokes as the keyboard does, so the game cannot tell them apart; a
// button without a meaning gives kind nothing.
Input input_of_button(uint8_t button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return key(keystroke_of(PcKey::up));
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return key(keystroke_of(PcKey::down));
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return key(keystroke_of(PcKey::left));
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return key(keystroke_of(PcKey::right));
    case SDL_CONTROLLER_BUTTON_A:
      return key(keystroke_of(PcKey::space));
    case SDL_CONTROLLER_BUTTON_B:
      return key(character('/'));
    case SDL_CONTROLLER_BUTTON_START:
      return key(keystroke_of(PcKey::enter));
    case SDL_CONTROLLER_BUTTON_BACK:
      return key(keystroke_of(PcKey::esc));
    default:
      return Input{};
  }
}
