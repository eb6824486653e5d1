// Desktop keys as PC keystrokes.
#include "platform/sdl/keymap.h"

#include <gtest/gtest.h>

namespace {
// Checks the three translations into the game's input: key events through input_of_key_down, typed
// text through keystrokes_of_text and controller buttons through input_of_button. The small
// builders here make the events and the expected values, and the tests compare the two with no
// window or SDL start-up. Key events and text share the keyboard between them: a printable key
// gives an empty Input on key down because its character comes as text, and would be typed twice
// if both paths answered.
SDL_KeyboardEvent press(SDL_Scancode code, uint16_t mod = KMOD_NONE, SDL_Keycode sym = SDLK_UNKNOWN,
                        bool repeat = false) {
  SDL_KeyboardEvent e{};
  e.type = SDL_KEYDOWN;
  e.state = SDL_PRESSED;
  e.repeat = repeat ? 1 : 0;
  e.keysym.scancode = code;
  e.keysym.sym = sym;
  e.keysym.mod = mod;
  return e;
}
// A keystroke has either a character and scan 0, as key(13) for Enter, or character 0 and a scan
// code, as key(0, 'K') for the left arrow.
Input key(uint8_t c, uint8_t scan = 0) {
  return Input{InputKind::keystroke, Keystroke{c, scan}};
}
// For inputs that carry no keystroke, only a kind.
Input kind(InputKind k) {
  return Input{k, {}};
}
}  // namespace

TEST(KeyMap, KeysWithoutACharacterGiveTheirPcScanCode) {
  struct Case {
    SDL_KeyboardEvent event;
    Input input;
  };
  // Most rows leave the keycode unknown, so they pass only if the scancode decides. Letters go by
  // the keycode: the R position with keycode p pauses, the P position with keycode r does not.
  // Scan codes given as letters are plain numbers, 'H' being 72, between Home's 71 and Page Up's
  // 73. Ctrl with a letter gives its place in the alphabet, 3 for C and 16 for P, and comes before
  // P's pause. A held arrow repeats, but a held F11, F12, Pause or Shift acts once, or fullscreen
  // would flicker on and off.
  const Case cases[] = {
      {press(SDL_SCANCODE_RETURN), key(13)},
      {press(SDL_SCANCODE_KP_ENTER), key(13)},
      {press(SDL_SCANCODE_ESCAPE), key(27)},
      {press(SDL_SCANCODE_BACKSPACE), key(8)},
      {press(SDL_SCANCODE_TAB), key(9)},
      {press(SDL_SCANCODE_UP), key(0, 'H')},
      {press(SDL_SCANCODE_DOWN), key(0, 'P')},
      {press(SDL_SCANCODE_LEFT), key(0, 'K')},
      {press(SDL_SCANCODE_RIGHT, KMOD_NONE, SDLK_RIGHT, true), key(0, 'M')},  // held: repeats
      {press(SDL_SCANCODE_HOME), key(0, 71)},
      {press(SDL_SCANCODE_END), key(0, 79)},
      {press(SDL_SCANCODE_PAGEUP), key(0, 73)},
      {press(SDL_SCANCODE_PAGEDOWN), key(0, 81)},
      {press(SDL_SCANCODE_INSERT), key(0, 82)},
      {press(SDL_SCANCODE_DELETE), key(0, 83)},
      {press(SDL_SCANCODE_F1), key(0, 59)},
      {press(SDL_SCANCODE_F10), key(0, 68)},
      // The keypad with Num Lock off is the arrow block; with it on its digits come as text.
      {press(SDL_SCANCODE_KP_8), key(0, 'H')},
      {press(SDL_SCANCODE_KP_4), key(0, 'K')},
      {press(SDL_SCANCODE_KP_6), key(0, 'M')},
      {press(SDL_SCANCODE_KP_2), key(0, 'P')},
      {press(SDL_SCANCODE_KP_7), key(0, 71)},
      {press(SDL_SCANCODE_KP_8, KMOD_NUM), Input{}},
      // Printable keys arrive as text, not here.
      {press(SDL_SCANCODE_A, KMOD_NONE, SDLK_a), Input{}},
      {press(SDL_SCANCODE_SPACE, KMOD_NONE, SDLK_SPACE), Input{}},
      {press(SDL_SCANCODE_SLASH, KMOD_NONE, SDLK_SLASH), Input{}},
      {press(SDL_SCANCODE_C, KMOD_LCTRL, SDLK_c), key(3)},
      // A modifier alone: it cuts a pause and types nothing.
      {press(SDL_SCANCODE_LSHIFT), kind(InputKind::lone_modifier)},
      {press(SDL_SCANCODE_RCTRL), kind(InputKind::lone_modifier)},
      {press(SDL_SCANCODE_LALT), kind(InputKind::lone_modifier)},
      {press(SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, SDLK_LSHIFT, true), Input{}},
      // The window's own keys never reach the game.
      {press(SDL_SCANCODE_F11), kind(InputKind::toggle_fullscreen)},
      {press(SDL_SCANCODE_RETURN, KMOD_LALT), kind(InputKind::toggle_fullscreen)},
      {press(SDL_SCANCODE_RETURN, KMOD_LALT, SDLK_RETURN, true), Input{}},
      {press(SDL_SCANCODE_F12), kind(InputKind::screenshot)},
      {press(SDL_SCANCODE_F12, KMOD_NONE, SDLK_F12, true), Input{}},
      // Pause, and P for keyboards without one: by the letter, wherever the layout has it.
      {press(SDL_SCANCODE_PAUSE), kind(InputKind::pause)},
      {press(SDL_SCANCODE_PAUSE, KMOD_NONE, SDLK_PAUSE, true), Input{}},
      {press(SDL_SCANCODE_P, KMOD_NONE, SDLK_p), kind(InputKind::pause)},
      {press(SDL_SCANCODE_P, KMOD_LSHIFT, SDLK_p), kind(InputKind::pause)},
      {press(SDL_SCANCODE_R, KMOD_NONE, SDLK_p), kind(InputKind::pause)},
      {press(SDL_SCANCODE_P, KMOD_NONE, SDLK_r), Input{}},
      {press(SDL_SCANCODE_P, KMOD_LCTRL, SDLK_p), key(16)},
  };
  for (const Case& c : cases) {
    // Rows do not depend on each other, and a mismatch lets the loop go on, so one run names every
    // wrong row.
    const Input got = input_of_key_down(c.event);
    EXPECT_EQ(got, c.input) << SDL_GetScancodeName(c.event.keysym.scancode) << " mod "
                            << c.event.keysym.mod;
  }
}

TEST(KeyMap, TextGivesOneKeystrokeAPrintableCharacter) {
  EXPECT_EQ(keystrokes_of_text("a"), (std::vector<Keystroke>{Keystroke{'a', 0}}));
  EXPECT_EQ(keystrokes_of_text("A"), (std::vector<Keystroke>{Keystroke{'A', 0}}));
  EXPECT_EQ(keystrokes_of_text(" "), (std::vector<Keystroke>{Keystroke{' ', 0}}));
  // Several characters in one text event keep their order.
  EXPECT_EQ(keystrokes_of_text("/0"),
            (std::vector<Keystroke>{Keystroke{'/', 0}, Keystroke{'0', 0}}));
  // Two bytes of UTF-8 for one character: neither may come through as a keystroke of its own.
  EXPECT_TRUE(keystrokes_of_text("\xc3\xa9").empty());  // é: the game's font has only ASCII
  // Key down has already turned P into a pause, so its text must be dropped or the game would read
  // a letter as well.
  EXPECT_TRUE(keystrokes_of_text("pP").empty());        // they pause instead
}

// The buttons give the same keystrokes as the keyboard, so the game needs no case for them: the
// D-pad matches the arrows, Start matches Enter and Back matches Esc. The gamepad test sees these
// same values as strings, key(0, 'K') as a zero byte and K. X stands for a button with no use,
// which gives an empty Input.
TEST(KeyMap, ControllerButtons) {
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), key(0, 'K'));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT), key(0, 'M'));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_DPAD_UP), key(0, 'H'));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), key(0, 'P'));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_A), key(' '));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_B), key('/'));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_START), key(13));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_BACK), key(27));
  EXPECT_EQ(input_of_button(SDL_CONTROLLER_BUTTON_X), Input{});
}
