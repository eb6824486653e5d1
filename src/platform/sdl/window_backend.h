// The window backend's parts, shared by its files: window.cpp opens and
// closes it, window_input.cpp takes events in, window_clock.cpp moves time on,
// window_display.cpp shows the picture.
//
// Time moves for the program only while it waits: the clock reading it sees is
// the tick at which its last wait ended, and keys, screenshots and a request to
// quit all take effect at the tick boundary that ends a wait, in the order the
// headless runner uses. So a recorded session replays headless pass for pass,
// as long as the program keeps up with the clock; a key pressed in the middle
// of a tick waits at most to its end, as it would for the play loop's next poll.
#pragma once
#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

#include "platform/frame_log.h"
#include "platform/recorder.h"
#include "platform/screen.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/present.h"
#include "platform/sdl/tick_clock.h"
#include "platform/sdl/window.h"

namespace window_backend {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Set by SIGINT and SIGTERM; read at the next tick.
extern volatile std::sig_atomic_t quit_signal;

// A keystroke, or a lone modifier, that reaches the key buffer at tick `due`.
struct PendingKey {
  uint64_t due;
  std::optional<Keystroke> key;
  Steady::time_point arrived;  // for the latency log
};

class WindowBackend : public Backend {
 public:
  explicit WindowBackend(const WindowOptions& options) : options_(options) {}
  ~WindowBackend() override { close(); }
  bool open(std::string& error);

  uint32_t tick_of_day() override {
    return static_cast<uint32_t>((start_tick_of_day_ + now_tick_) % ticks_per_day);
  }
  uint64_t ticks_since_start() override { return now_tick_; }
  void pump() override;
  void idle() override;
  std::optional<uint64_t> sleep_or_key_ticks(uint32_t ticks) override;
  void finish(int status) override;

 private:
  void close();
  // Input
  void take_events();
  void handle(const SDL_Event& e);
  void arrive(const Input& input, bool from_player);
  void ask_to_quit();
  // Time
  uint64_t wait_for_tick_after(uint64_t tick);
  bool move_clock_to(uint64_t tick);
  bool deliver_due_keys();
  void repeat_held_button();
  // Display
  bool picture_changed() const { return screen.version != shown_version_ || surface_stale_; }
  void show_picture();
  void save_screenshot();
  void toggle_fullscreen();
  void cover_display(bool cover);

  WindowOptions options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::optional<TickClock> clock_;
  uint32_t start_tick_of_day_ = 0;
  uint64_t now_tick_ = 0;

  std::deque<PendingKey> pending_;
  size_t next_scripted_ = 0;
  bool replaying_ = false;

  uint64_t shown_version_ = ~uint64_t{0};
  bool surface_stale_ = true;
  Steady::time_point last_shown_{};
  Steady::duration refresh_{milliseconds(16)};
  Steady::time_point last_events_{};

  bool covering_display_ = false;  // fullscreen by hand, with no window manager
  SDL_Rect windowed_{};            // where the window was before

  bool screenshot_wanted_ = false;
  std::optional<uint64_t> quit_due_;
  Steady::time_point quit_asked_{};
  bool quitting_ = false;

  SDL_GameController* controller_ = nullptr;
  std::optional<Keystroke> held_button_;
  Steady::time_point held_since_{};

  KeyRecorder recorder_;
  std::FILE* latency_log_ = nullptr;
  FrameLog frame_log_;
  // Keys delivered and not yet seen changed on the display: the screen's
  // version at delivery, the time of the key press.
  std::deque<std::pair<uint64_t, Steady::time_point>> awaiting_picture_;

  using SignalAction = struct sigaction;
  SignalAction old_int_{}, old_term_{};
  bool signals_set_ = false;
};

}  // namespace window_backend
