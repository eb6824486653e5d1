// The window's game controllers: until SDL's controller support starts, the
// watch that says one may have come; then the one controller open, and the
// D-pad direction it holds down, which repeats as a held key would.
#pragma once
#include <SDL.h>

#include <chrono>
#include <optional>

#include "platform/held_key.h"
#include "platform/sdl/controller_watch.h"
#include "platform/sdl/keymap.h"

class Controllers {
 public:
  using Steady = std::chrono::steady_clock;

  // Once SDL's video is up. Support starts at once where no controller can
  // be seen coming, or when the program uses joysticks already (a test's
  // virtual pad).
  void start_watching(Steady::time_point now);
  // At most once a second, the watch is asked whether one may have come;
  // the controllers SDL then finds come as device events.
  void look(Steady::time_point now);
  // A controller came: opened unless one is open already. Whether one is.
  bool open(int device);
  // A controller went: true when it was the one open, now closed.
  bool close(SDL_JoystickID which);
  // Before SDL goes.
  void close_all();

  // A button pressed at `now`: what it does, a D-pad direction held from then.
  Input press(uint8_t button, Steady::time_point now);
  void release(uint8_t button) { held_.release(input_of_button(button).key); }
  // The direction a tick at `now` repeats.
  std::optional<Keystroke> repeat_at(Steady::time_point now) const { return held_.repeat_at(now); }

 private:
  void start_support();

  std::optional<ControllerWatch> watch_;
  Steady::time_point looked_{};
  SDL_GameController* open_ = nullptr;
  HeldKey held_;
};
