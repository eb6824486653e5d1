#include "platform/sdl/controllers.h"

namespace {
// How often the watch is asked whether a controller may have come.
constexpr std::chrono::milliseconds controller_search{1000};
}  // namespace

void Controllers::start_watching(Steady::time_point now) {
  watch_.emplace();
  looked_ = now;
  if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0 || !watch_->can_tell() || watch_->may_be_present())
    start_support();
}

void Controllers::look(Steady::time_point now) {
  if (watch_ && now - looked_ >= controller_search) {
    looked_ = now;
    if (watch_->may_be_present()) start_support();
  }
}

// SDL reports the controllers it finds as they arrive, those already plugged
// in too.
void Controllers::start_support() {
  watch_.reset();
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no controller support is no reason to stop
}

bool Controllers::open(int device) {
  if (open_ == nullptr) open_ = SDL_GameControllerOpen(device);
  return open_ != nullptr;
}

bool Controllers::close(SDL_JoystickID which) {
  if (open_ == nullptr || SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(open_)) != which)
    return false;
  SDL_GameControllerClose(open_);
  open_ = nullptr;
  held_.release_all();
  return true;
}

void Controllers::close_all() {
  if (open_ != nullptr) SDL_GameControllerClose(open_);
  open_ = nullptr;
  watch_.reset();
}

Input Controllers::press(uint8_t button, Steady::time_point now) {
  const Input input = input_of_button(button);
  if (button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
    held_.press(input.key, now);
  return input;
}
