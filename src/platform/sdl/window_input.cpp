// Events in: keys, controller buttons, the window's own keys, resizes and
// requests to quit.
#include "platform/sdl/window_backend.h"

namespace window_backend {

void WindowBackend::after_events() {
  if (QuitSignals::pending()) ask_to_quit();
  words_.update(bindings_);
}

void WindowBackend::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      ask_to_quit();
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESTORED)
        shown_.mark_stale();
      if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
           e.window.event == SDL_WINDOWEVENT_MINIMIZED) &&
          options_.settings.pause_on_focus_loss)
        input_gate().pause();
      break;
    case SDL_KEYDOWN:
      if (words_.content().help_open()) {
        // Any key closes the help, and goes no further.
        if (input_of_key_down(e.key).kind != InputKind::lone_modifier) words_.close_help();
        swallow_text_ = true;
      } else if (const std::optional<Input> bound = bindings_.find(e.key)) {
        swallow_text_ = true;
        arrive(*bound);
      } else {
        swallow_text_ = false;
        arrive(input_of_key_down(e.key));
      }
      break;
    case SDL_TEXTINPUT:
      if (swallow_text_) {
        swallow_text_ = false;
        break;
      }
      for (const Keystroke& k : keystrokes_of_text(e.text.text))
        arrive(Input{InputKind::keystroke, k});
      break;
    case SDL_MOUSEBUTTONDOWN:
      // A click plays on after a pause, as a tap does on the page.
      if (!words_.content().help_open() && input_gate().paused()) input_gate().resume();
      break;
    case SDL_CONTROLLERDEVICEADDED:
      events_->set_controller(controllers_.open(e.cdevice.which));
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controllers_.close(e.cdevice.which)) events_->set_controller(false);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (words_.content().help_open())
        words_.close_help();
      else
        arrive(controllers_.press(e.cbutton.button, Steady::now()));
      break;
    case SDL_CONTROLLERBUTTONUP:
      controllers_.release(e.cbutton.button);
      break;
    default:
      break;
  }
}

// Every key from the player passes here on its way to the gate.
void WindowBackend::arrive(const Input& input) {
  switch (input.kind) {
    case InputKind::nothing:
      return;
    case InputKind::toggle_fullscreen:
      toggle_fullscreen();
      return;
    case InputKind::screenshot:
      // While paused no tick boundary comes: the picture as it stands.
      if (input_gate().paused())
        save_screenshot(input_gate().picture_tick());
      else
        screenshot_wanted_ = true;
      return;
    case InputKind::help:
      words_.open_help();
      return;
    case InputKind::pause:
      input_gate().toggle_pause();
      return;
    case InputKind::keystroke:
    case InputKind::lone_modifier:
      // The script plays the game: these keys steer the replay.
      if (input_gate().replaying()) {
        if (input.kind == InputKind::keystroke)
          if (const auto control = replay_control_of(input.key))
            input_gate().control_replay(*control);
        return;
      }
      if (input_gate().press(input.kind == InputKind::keystroke ? std::optional(input.key)
                                                                : std::nullopt))
        words_.content().note_key_played();
      return;
  }
}

void WindowBackend::ask_to_quit() {
  QuitSignals::take();
  leaving_.ask(input_gate().ask_quit(), Steady::now());
}

// At each tick: F12's screenshot, then a D-pad direction held down repeats, as
// a held key would.
void WindowBackend::at_tick_boundary(uint64_t /*tick*/) {
  if (screenshot_wanted_) save_screenshot(input_gate().now());
  if (const std::optional<Keystroke> key = controllers_.repeat_at(Steady::now()))
    arrive(Input{InputKind::keystroke, *key});
}

}  // namespace window_backend
