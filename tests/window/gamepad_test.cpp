// A game controller through SDL's virtual joystick, in the real window backend
// on a private Xvfb display: the buttons arrive as the keystrokes the game reads.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/keyboard.h"
#include "platform/sdl/controller_watch.h"
#include "platform/sdl/window.h"
#include "platform/session/input_gate.h"
#include "support/run_support.h"
#include "window/xvfb_support.h"

using namespace std::string_literals;

namespace {

// Every key the program takes over the next `ticks` ticks.
std::vector<std::string> keys_over(int ticks) {
  std::vector<std::string> keys;
  // The deadline is taken once, on entry, so time spent inside poll_key counts against it. An
  // empty string from poll_key means no key and is not collected.
  const uint64_t end = ticks_since_start() + static_cast<uint64_t>(ticks);
  while (ticks_since_start() < end)
    if (std::string k = poll_key(); !k.empty()) keys.push_back(k);
  return keys;
}

// Each test gets its own X server, window backend, input gate and virtual pad, built in that order
// because each needs the one before it. A skip or a failed assertion in SetUp leaves the later
// members null, and TearDown still runs then.
class Gamepad : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
    x_ = std::make_unique<Xvfb>(dir_.path());
    ASSERT_FALSE(x_->display.empty());
    // SDL picks its display from the environment when the backend opens, so both variables are
    // settled first. With WAYLAND_DISPLAY left in place, the window could open on the tester's own
    // desktop.
    setenv("DISPLAY", x_->display.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    reset_platform();
    // A program that uses joysticks already gets controller support at once.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    std::string error;
    backend_ = open_window_backend(WindowOptions{}, error);
    ASSERT_NE(backend_, nullptr) << error;
    GateOptions gate;
    gate.start_tick_of_day = backend_->start_tick_of_day();
    ASSERT_TRUE(input_gate().start(*backend_, std::move(gate), error)) << error;

    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    // One bit for each axis, from bit 0 up: with N of them, 1 shifted left by N, less 1, sets the
    // lowest N bits, as 6 gives 0x3F. The button mask below is made the same way.
    pad.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
    pad.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
    pad.name = "Test pad";
    const int device = SDL_JoystickAttachVirtualEx(&pad);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick_ = SDL_JoystickOpen(device);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    keys_over(3);  // the backend sees the controller arrive
  }
  void TearDown() override {
    // The joystick is closed while SDL is still up, and the gate, which was started on *backend_,
    // is reset before that backend is destroyed.
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    input_gate().reset();
    backend_.reset();
  }
  void set_button(SDL_GameControllerButton button, bool down) {
    // This only stores the new state. SDL reports the change at its next joystick update, so a
    // test has to let ticks pass with keys_over before it looks for the key.
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }

  // Members are destroyed in reverse order, so the X server goes before the folder it was given.
  ScratchDir dir_;
  std::unique_ptr<Xvfb> x_;
  std::unique_ptr<Backend> backend_;
  SDL_Joystick* joystick_ = nullptr;
};

}  // namespace

TEST_F(Gamepad, ButtonsArriveAsTheGamesKeys) {
  struct Case {
    SDL_GameControllerButton button;
    std::string key;
  };
  // The s suffix keeps the leading zero byte of the D-pad keys. As a plain C string, "\0K" would
  // end at that byte and compare as an empty key.
  const Case cases[] = {
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, "\0K"s},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "\0M"s},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, "\0H"s},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "\0P"s},
      {SDL_CONTROLLER_BUTTON_A, " "},
      {SDL_CONTROLLER_BUTTON_B, "/"},
      {SDL_CONTROLLER_BUTTON_START, "\r"},
      {SDL_CONTROLLER_BUTTON_BACK, "\x1b"},
  };
  for (const Case& c : cases) {
    set_button(c.button, true);
    const std::vector<std::string> pressed = keys_over(2);
    set_button(c.button, false);
    const std::vector<std::string> released = keys_over(2);
    // This one must stop the test, since the next line reads pressed[0].
    ASSERT_FALSE(pressed.empty()) << "button " << c.button;
    EXPECT_EQ(pressed[0], c.key) << "button " << c.button;
    // A very slow machine may let a D-pad press repeat; other buttons never do.
    for (const std::string& k : pressed) EXPECT_EQ(k, c.key) << "button " << c.button;
    // SDL numbers the D-pad last among these eight buttons, so the comparison picks out A, B, Back
    // and Start, which must give exactly one key for a press.
    if (c.button < SDL_CONTROLLER_BUTTON_DPAD_UP) {
      EXPECT_EQ(pressed.size(), 1u) << "button " << c.button;
    }
    EXPECT_TRUE(released.empty()) << "button " << c.button;
  }
}

TEST_F(Gamepad, AHeldDirectionRepeatsUntilLetGo) {
  set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  const std::vector<std::string> held = keys_over(30);  // well past the repeat delay
  set_button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  // A repeat already on its way at the release may still come in this one tick. It is thrown away,
  // so that the last check sees only keys made after the release.
  keys_over(1);
  // The press itself and at least two repeats.
  EXPECT_GE(held.size(), 3u);
  for (const std::string& k : held) EXPECT_EQ(k, "\0M"s);
  EXPECT_TRUE(keys_over(15).empty()) << "a released direction stops repeating";
}

// Most machines never see a controller: SDL's support for them (half a
// megabyte) waits for one.
TEST(Controllers, NoneInSightNoneLookedFor) {
  if (!on_path("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
  ControllerWatch here;
  // A real controller would rightly make the backend start SDL's support, so the test means
  // something only where the watch can tell that there is none.
  if (!here.can_tell() || here.may_be_present())
    GTEST_SKIP() << "a controller may be plugged in here";
  ScratchDir dir;
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display.empty());
  setenv("DISPLAY", x.display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  reset_platform();
  std::string error;
  // Declared last and so destroyed first, while its display is still running.
  std::unique_ptr<Backend> backend = open_window_backend(WindowOptions{}, error);
  ASSERT_NE(backend, nullptr) << error;
  EXPECT_EQ(SDL_WasInit(SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK), 0u);
}
