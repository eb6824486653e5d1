// The window backend's parts, shared by its files: window.cpp opens and
// closes it, window_input.cpp takes events in and hands keys to the gate,
// window_clock.cpp sleeps on the real clock, window_display.cpp shows the
// picture. What is not SDL's or X's own is a part of the platform's; the
// words over and under the picture, fullscreen and the controllers are parts
// of their own.
#pragma once
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "platform/leaving.h"
#include "platform/quit_signals.h"
#include "platform/screen.h"
#include "platform/sdl/controllers.h"
#include "platform/sdl/fullscreen.h"
#include "platform/sdl/key_bindings.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/present.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_events.h"
#include "platform/sdl/window_words.h"
#include "platform/session/frame_log.h"
#include "platform/session/input_gate.h"
#include "platform/shown_picture.h"
#include "platform/tick_clock.h"

namespace window_backend {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

class WindowBackend : public Backend {
 public:
  explicit WindowBackend(const WindowOptions& options) : options_(options) {}
  ~WindowBackend() override { close(); }
  bool open(std::string& error);

  uint32_t start_tick_of_day() override { return clock_->start_tick_of_day(); }
  double wall_ticks() override { return clock_->position_at(Steady::now()); }
  double wait_until(double until) override;
  void pump() override;
  void at_tick_boundary(uint64_t tick) override;
  void finish(int status) override;

 private:
  void close();
  void hold_text_screen();
  // Input
  // After each look: a signal, the overlay.
  void after_events();
  void handle(const SDL_Event& e);
  void arrive(const Input& input);
  void ask_to_quit();
  // Display
  // What the picture is made of now: the game's screen, the gate's state,
  // the words over and under it.
  PictureVersions versions_now() const {
    return {screen.version, input_gate().state_version(), words_.over_version(),
            words_.strip_version()};
  }
  bool picture_changed() const { return shown_.changed(versions_now()); }
  void show_picture();
  void save_screenshot(uint64_t tick);
  void toggle_fullscreen();

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::optional<TickClock> clock_;

  ShownPicture shown_;
  std::optional<WindowEvents> events_;
  WindowEvents::Handler handler_;  // handle(), for the waits

  WindowWords words_;  // over and under the picture

  Fullscreen fullscreen_;

  KeyBindings bindings_;
  bool swallow_text_ = false;  // a bound key's typed character is not typed

  bool screenshot_wanted_ = false;
  Leaving leaving_;

  Controllers controllers_;

  FrameLog frame_log_;  // for the benchmarks

  std::optional<QuitSignals> quit_signals_;  // while open
};

}  // namespace window_backend
