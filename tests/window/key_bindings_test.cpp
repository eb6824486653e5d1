// Keys bound in the settings: what they give, and what no setting can take.
#include "platform/sdl/key_bindings.h"

#include <gtest/gtest.h>

namespace {

SDL_KeyboardEvent press_of(SDL_Keycode code) {
  SDL_KeyboardEvent event{};
  event.type = SDL_KEYDOWN;
  event.keysym.sym = code;
  return event;
}

}  // namespace

// Esc and Enter are every way out of a game: a binding that would take them
// from the game is refused with its file and line, and the rest is bound.
TEST(KeyBindings, EscAndEnterAlwaysReachTheGameAsThemselves) {
  struct Case {
    const char* action;
    const char* name;
    SDL_Keycode code;
    const char* says;  // nullptr: bound
  };
  const Case cases[] = {
      {"fire", "Escape", SDLK_ESCAPE,
       "'Escape' is always Esc to the game; it cannot be bound to fire"},
      {"enter", "Escape", SDLK_ESCAPE,
       "'Escape' is always Esc to the game; it cannot be bound to enter"},
      {"pause", "Return", SDLK_RETURN,
       "'Return' is always Enter to the game; it cannot be bound to pause"},
      {"escape", "Keypad Enter", SDLK_KP_ENTER,
       "'Keypad Enter' is always Enter to the game; it cannot be bound to escape"},
      {"escape", "Escape", SDLK_ESCAPE, nullptr},
      {"enter", "Return", SDLK_RETURN, nullptr},
      {"escape", "Q", SDLK_q, nullptr},
  };
  for (const Case& c : cases) {
    WindowSettings settings;
    settings.file = "settings.toml";
    settings.keys[c.action] = {KeyName{c.name, 7}, KeyName{"F", 8}};
    KeyBindings bindings;
    std::vector<std::string> complaints;
    bindings.set(settings, complaints);
    const std::optional<Input> got = bindings.find(press_of(c.code));
    if (c.says == nullptr) {
      EXPECT_TRUE(complaints.empty()) << c.action << " " << c.name;
      EXPECT_TRUE(got.has_value()) << c.action << " " << c.name;
    } else {
      ASSERT_EQ(complaints.size(), 1u) << c.action << " " << c.name;
      EXPECT_EQ(complaints[0], std::string("settings.toml:7: ") + c.says + "; ignored");
      EXPECT_FALSE(got.has_value()) << "the key stays the game's own";
    }
    EXPECT_TRUE(bindings.find(press_of(SDLK_f)).has_value()) << "the rest of the line is bound";
    // What the help lists beside the action: only what was bound.
    const std::vector<std::string> listed =
        c.says == nullptr ? std::vector<std::string>{c.name, "F"} : std::vector<std::string>{"F"};
    EXPECT_EQ(bindings.names().at(c.action), listed) << c.action << " " << c.name;
  }
}

namespace {

SDL_KeyboardEvent press_with(SDL_Keycode code, uint16_t mod) {
  SDL_KeyboardEvent event = press_of(code);
  event.keysym.mod = mod;
  return event;
}

}  // namespace

// A Ctrl or Alt key's own press carries its modifier: bound, it is the key it
// stands for, and holding it leaves the other bound keys working.
TEST(KeyBindings, AModifierKeyIsBindableAsItself) {
  WindowSettings settings;
  settings.file = "settings.toml";
  settings.keys["fire"] = {KeyName{"Left Ctrl", 2}};
  settings.keys["power"] = {KeyName{"Right Alt", 3}};
  settings.keys["turn_left"] = {KeyName{"A", 4}};
  KeyBindings bindings;
  std::vector<std::string> complaints;
  bindings.set(settings, complaints);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  const Input fire{InputKind::keystroke, Keystroke{' ', 0}};
  const Input power{InputKind::keystroke, Keystroke{'/', 0}};
  const Input left{InputKind::keystroke, Keystroke{0, 75}};
  struct Case {
    SDL_Keycode code;
    uint16_t mod;
    std::optional<Input> gives;
  };
  const Case cases[] = {
      {SDLK_LCTRL, KMOD_LCTRL, fire},
      {SDLK_RALT, KMOD_RALT, power},
      {SDLK_a, 0, left},
      {SDLK_a, KMOD_LCTRL, left},              // fire held while turning
      {SDLK_a, KMOD_RALT | KMOD_LCTRL, left},  // both bound keys held
      {SDLK_a, KMOD_RCTRL, std::nullopt},      // Right Ctrl is no key of the game's
      {SDLK_a, KMOD_LALT, std::nullopt},
      {SDLK_RCTRL, KMOD_RCTRL, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(bindings.find(press_with(c.code, c.mod)), c.gives)
        << SDL_GetKeyName(c.code) << " with modifiers " << c.mod;
}

// A key means one thing: one the settings give an action that is already
// another's (or this one's), by its usual keys or an earlier line, is said
// with both lines, in the file's order, and the first meaning kept.
TEST(KeyBindings, AKeyBoundTwiceIsSaidAndKeepsItsFirstMeaning) {
  WindowSettings settings;
  settings.file = "s.toml";
  settings.keys["fire"] = {KeyName{"Space", 0}, KeyName{"Space", 9}, KeyName{"Left Ctrl", 3}};
  settings.keys["help"] = {KeyName{"F1", 0}};
  settings.keys["power"] = {KeyName{"Left Ctrl", 5}, KeyName{"F1", 6}};
  settings.keys["turn_left"] = {KeyName{"Left", 0}, KeyName{"Q", 2}};
  settings.keys["turn_right"] = {KeyName{"Right", 0}, KeyName{"Q", 4}};
  KeyBindings bindings;
  std::vector<std::string> complaints;
  bindings.set(settings, complaints);
  const std::vector<std::string> said{
      "s.toml:4: 'Q' is turn_left already (bound on line 2); a key does one thing, so it is "
      "not bound to turn_right",
      "s.toml:5: 'Left Ctrl' is fire already (bound on line 3); a key does one thing, so it is "
      "not bound to power",
      "s.toml:6: 'F1' is help already (one of its usual keys); a key does one thing, so it is "
      "not bound to power",
      "s.toml:9: 'Space' is fire already (one of its usual keys); nothing to add",
  };
  EXPECT_EQ(complaints, said);
  EXPECT_EQ(bindings.find(press_of(SDLK_q)), (Input{InputKind::keystroke, Keystroke{0, 75}}));
  EXPECT_EQ(bindings.find(press_with(SDLK_LCTRL, KMOD_LCTRL)),
            (Input{InputKind::keystroke, Keystroke{' ', 0}}));
  EXPECT_FALSE(bindings.find(press_of(SDLK_F1)).has_value()) << "F1 stays the help's own";
  EXPECT_EQ(bindings.names().count("power"), 0u);
  EXPECT_EQ(bindings.names().at("fire"), std::vector<std::string>{"Left Ctrl"});
}

// The settings file's complaints and the keys' are said together, by line.
TEST(KeyBindings, ComplaintsAreOrderedByTheFilesLines) {
  std::vector<std::string> complaints{"s.toml:12: a", "s.toml:3: b", "other: c", "s.toml:7: d",
                                      "s.toml:3: e"};
  order_by_line(complaints, "s.toml");
  EXPECT_EQ(complaints, (std::vector<std::string>{"other: c", "s.toml:3: b", "s.toml:3: e",
                                                  "s.toml:7: d", "s.toml:12: a"}));
}
