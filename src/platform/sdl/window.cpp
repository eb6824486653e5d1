// The window backend. Time moves for the program only while it waits: the
// clock reading it sees is the tick at which its last wait ended, and keys,
// screenshots and a request to quit all take effect at the tick boundary that
// ends a wait, in the order the headless runner uses. So a recorded session
// replays headless pass for pass, as long as the program keeps up with the
// clock; a key pressed in the middle of a tick waits at most that tick.
#include "platform/sdl/window.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <memory>

#include "platform/png.h"
#include "platform/recorder.h"
#include "platform/screen.h"
#include "platform/sdl/keymap.h"
#include "platform/sdl/present.h"
#include "platform/sdl/tick_clock.h"

namespace {

using Steady = std::chrono::steady_clock;
using std::chrono::milliseconds;

volatile std::sig_atomic_t quit_signal = 0;
void note_quit_signal(int) {
  quit_signal = 1;
}

constexpr milliseconds dpad_repeat_delay{400};
// Without a wait for a long while the picture still shows now and then.
constexpr milliseconds longest_unshown{100};

// A keystroke, or a lone modifier, that reaches the key buffer at tick `due`.
struct PendingKey {
  uint64_t due;
  std::optional<Keystroke> key;
  Steady::time_point arrived;  // for the latency log
};

std::string screenshot_name() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::string name = std::string("flumb-") + stamp + ".png";
  for (int n = 2; std::filesystem::exists(name); ++n)
    name = std::string("flumb-") + stamp + "-" + std::to_string(n) + ".png";
  return name;
}

// The desktops to try, X11 first: only those that appear to be there, since
// a library asked for an absent one complains on stderr.
std::string display_drivers() {
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && v[0] != '\0';
  };
  std::string drivers;
  if (set("DISPLAY")) drivers = "x11";
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code e;
  if (set("WAYLAND_DISPLAY") ||
      (runtime != nullptr &&
       std::filesystem::exists(std::filesystem::path(runtime) / "wayland-0", e)))
    drivers += drivers.empty() ? "wayland" : ",wayland";
  return drivers;
}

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

  bool screenshot_wanted_ = false;
  std::optional<uint64_t> quit_due_;
  Steady::time_point quit_asked_{};
  bool quitting_ = false;

  SDL_GameController* controller_ = nullptr;
  std::optional<Keystroke> held_button_;
  Steady::time_point held_since_{};

  KeyRecorder recorder_;
  std::FILE* latency_log_ = nullptr;
  std::deque<std::pair<uint64_t, Steady::time_point>>
      awaiting_picture_;  // version at delivery, key time

  struct sigaction old_int_ {
  }, old_term_{};
  bool signals_set_ = false;
};

bool WindowBackend::open(std::string& error) {
  // With no display SDL would quietly open an invisible off-screen window.
  if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
    const std::string drivers = display_drivers();
    if (drivers.empty()) {
      error =
          "cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set); "
          "use --headless to run without one";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  // Signals are ours: a flag, read at the next tick.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Software drawing into the window's own buffer: no GL context to keep
  // busy, no vsync to wait for (see present.h).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_APP_NAME, "Flumberdash");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; use --headless to run without one";
    SDL_Quit();
    return false;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);  // no controller support is no reason to stop

  // As large as fits comfortably, in whole steps of 320x240 (logical units).
  int scale = 3;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = 5;
    while (scale > 1 && (320 * scale > usable.w * 9 / 10 || 240 * scale > usable.h * 9 / 10))
      --scale;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow("Flumberdash", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             320 * scale, 240 * scale, flags);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; use --headless to run without one";
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  if (options_.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    refresh_ = std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(1.0 / mode.refresh_rate));
  presenter_ = std::make_unique<Presenter>(window_);
  SDL_StartTextInput();

  if (const char* path = std::getenv("FLUMB_LATENCY_LOG")) latency_log_ = std::fopen(path, "w");

  clock_ = TickClock::from_local_time();
  start_tick_of_day_ = clock_->start_tick_of_day();
  if (options_.replay) {
    // The replayed session's time of day, so that it plays the same game.
    start_tick_of_day_ = options_.replay->start_tick;
    replaying_ = true;
  }
  if (options_.record && !recorder_.open(*options_.record, start_tick_of_day_, error)) {
    close();
    return false;
  }
  if (recorder_.is_open()) set_key_observer(&recorder_);

  struct sigaction quit_action {};
  quit_action.sa_handler = note_quit_signal;
  sigemptyset(&quit_action.sa_mask);
  sigaction(SIGINT, &quit_action, &old_int_);
  sigaction(SIGTERM, &quit_action, &old_term_);
  signals_set_ = true;

  deliver_due_keys();  // scripted for tick 0
  take_events();
  return true;
}

void WindowBackend::close() {
  if (signals_set_) {
    sigaction(SIGINT, &old_int_, nullptr);
    sigaction(SIGTERM, &old_term_, nullptr);
    signals_set_ = false;
  }
  set_key_observer(nullptr);
  recorder_.close();
  if (latency_log_ != nullptr) std::fclose(latency_log_);
  latency_log_ = nullptr;
  presenter_.reset();
  if (controller_ != nullptr) SDL_GameControllerClose(controller_);
  controller_ = nullptr;
  if (window_ != nullptr) {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }
}

// ---- Input ----

void WindowBackend::take_events() {
  last_events_ = Steady::now();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (quit_signal) ask_to_quit();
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
        surface_stale_ = true;
      break;
    case SDL_KEYDOWN:
      arrive(input_of_key_down(e.key), true);
      break;
    case SDL_TEXTINPUT:
      for (const Keystroke& k : keystrokes_of_text(e.text.text))
        arrive(Input{InputKind::keystroke, k}, true);
      break;
    case SDL_CONTROLLERDEVICEADDED:
      if (controller_ == nullptr) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ != nullptr &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        held_button_.reset();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN: {
      const Input input = input_of_button(e.cbutton.button);
      arrive(input, true);
      const bool dpad = e.cbutton.button >= SDL_CONTROLLER_BUTTON_DPAD_UP &&
                        e.cbutton.button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
      if (dpad) {
        held_button_ = input.key;
        held_since_ = Steady::now();
      }
      break;
    }
    case SDL_CONTROLLERBUTTONUP:
      if (held_button_ && input_of_button(e.cbutton.button).key == *held_button_)
        held_button_.reset();
      break;
    default:
      break;
  }
}

// Every key from the player passes here: it reaches the key buffer at the
// start of the next tick. During a replay the script plays, not the keyboard.
void WindowBackend::arrive(const Input& input, bool from_player) {
  switch (input.kind) {
    case InputKind::nothing:
      return;
    case InputKind::toggle_fullscreen:
      toggle_fullscreen();
      return;
    case InputKind::screenshot:
      screenshot_wanted_ = true;
      return;
    case InputKind::keystroke:
    case InputKind::lone_modifier:
      if (from_player && replaying_) return;
      pending_.push_back(
          PendingKey{now_tick_ + 1,
                     input.kind == InputKind::keystroke ? std::optional(input.key) : std::nullopt,
                     Steady::now()});
      return;
  }
}

void WindowBackend::ask_to_quit() {
  quit_signal = 0;
  if (quit_due_ || quitting_) return;
  quit_due_ = now_tick_ + 1;
  quit_asked_ = Steady::now();
}

// ---- Time ----

// Sleeps until the clock passes `tick`, taking events and showing the picture
// meanwhile; the picture is always on show before it returns. Returns the tick
// reached (more than one on, if the program was late).
uint64_t WindowBackend::wait_for_tick_after(uint64_t tick) {
  const Steady::time_point boundary = clock_->start_of(tick + 1);
  for (;;) {
    take_events();
    Steady::time_point now = Steady::now();
    if (picture_changed() && (now - last_shown_ >= refresh_ || now >= boundary)) {
      show_picture();
      now = Steady::now();
    }
    if (now >= boundary) {
      const uint64_t reached = clock_->ticks_at(now);
      if (reached > tick) return reached;
    }
    Steady::time_point until = boundary;
    if (picture_changed()) until = std::min(until, last_shown_ + refresh_);
    const auto left = std::chrono::ceil<milliseconds>(until - now).count();
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<int64_t>(left, 1)))) handle(e);
  }
}

// The clock reaches `tick`, as the headless runner's does: the picture as it
// stood is saved if asked, the keys due arrive, then a request to quit is
// granted. True when a key or a lone modifier arrived.
bool WindowBackend::move_clock_to(uint64_t tick) {
  now_tick_ = tick;
  if (screenshot_wanted_) save_screenshot();
  repeat_held_button();
  const bool arrived = deliver_due_keys();
  if (quit_due_ && *quit_due_ <= now_tick_) {
    quit_due_.reset();
    quitting_ = true;
    recorder_.comment("quit at " + std::to_string(now_tick_));
    quit_requested();
  }
  return arrived;
}

bool WindowBackend::deliver_due_keys() {
  if (options_.replay) {
    const auto& keys = options_.replay->keys;
    for (; next_scripted_ < keys.size() && keys[next_scripted_].tick <= now_tick_; ++next_scripted_)
      pending_.push_back(PendingKey{now_tick_, keys[next_scripted_].key, Steady::now()});
    // The script has played out: the keyboard is the player's again.
    if (next_scripted_ == keys.size()) replaying_ = false;
  }
  bool arrived = false;
  while (!pending_.empty() && pending_.front().due <= now_tick_) {
    const PendingKey k = pending_.front();
    pending_.pop_front();
    if (k.key) deliver_key(*k.key);
    if (latency_log_ != nullptr) awaiting_picture_.emplace_back(screen.version, k.arrived);
    arrived = true;
  }
  return arrived;
}

// A D-pad direction held down repeats once a tick, as a held key would.
void WindowBackend::repeat_held_button() {
  if (!held_button_ || replaying_ || Steady::now() - held_since_ < dpad_repeat_delay) return;
  pending_.push_back(PendingKey{now_tick_, *held_button_, Steady::now()});
}

void WindowBackend::pump() {
  const Steady::time_point now = Steady::now();
  if (now - last_events_ >= milliseconds(1)) take_events();
  if (picture_changed() && now - last_shown_ >= longest_unshown) show_picture();
  // A program that stops waiting altogether can still be closed.
  if (quit_due_ && now - quit_asked_ >= std::chrono::seconds(1)) move_clock_to(*quit_due_);
}

void WindowBackend::idle() {
  move_clock_to(wait_for_tick_after(now_tick_));
}

std::optional<uint64_t> WindowBackend::sleep_or_key_ticks(uint32_t ticks) {
  const uint64_t end = now_tick_ + ticks;
  while (now_tick_ < end)
    if (move_clock_to(wait_for_tick_after(now_tick_))) return now_tick_;
  return std::nullopt;
}

void WindowBackend::finish(int /*status*/) {
  close();
}

// ---- Display ----

void WindowBackend::show_picture() {
  const uint64_t version = screen.version;
  if (!presenter_->present(screen, surface_stale_)) return;
  surface_stale_ = false;
  shown_version_ = version;
  last_shown_ = Steady::now();
  while (!awaiting_picture_.empty() && awaiting_picture_.front().first != version) {
    const double ms =
        std::chrono::duration<double, std::milli>(last_shown_ - awaiting_picture_.front().second)
            .count();
    std::fprintf(latency_log_, "%.3f\n", ms);
    std::fflush(latency_log_);
    awaiting_picture_.pop_front();
  }
}

void WindowBackend::save_screenshot() {
  screenshot_wanted_ = false;
  const std::string name = screenshot_name();
  std::string error;
  if (!write_screen_png(name, screen, error)) {
    std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
    return;
  }
  std::error_code e;
  const std::filesystem::path where = std::filesystem::absolute(name, e);
  std::fprintf(stderr, "flumberdash: screenshot saved to %s\n",
               (e ? name : where.string()).c_str());
  // A headless replay of the recording with --screenshot-at this tick saves the same picture.
  recorder_.comment("screenshot at " + std::to_string(now_tick_) + " " + name);
}

void WindowBackend::toggle_fullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  surface_stale_ = true;
}

}  // namespace

// SDL talks to the session bus through libdbus, whose global state lives to
// the end of the process by design; LeakSanitizer (in the sanitizer build) is
// told so, and the program's own leaks are still reported.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

std::unique_ptr<Backend> open_window_backend(const WindowOptions& options, std::string& error) {
  auto backend = std::make_unique<WindowBackend>(options);
  if (!backend->open(error)) return nullptr;
  return backend;
}
