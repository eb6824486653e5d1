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
