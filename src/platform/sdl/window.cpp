// Opening and closing the window backend.
#include "platform/sdl/window.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/farewell_hold.h"
#include "platform/sdl/display_loss.h"
#include "platform/sdl/window_backend.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/window_place.h"
#include "platform/sdl/x_picture.h"

namespace window_backend {

namespace {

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

// What the farewell's hold makes of an event.
std::optional<FarewellInput> farewell_input_of(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      return FarewellInput::closed;
    case SDL_MOUSEBUTTONDOWN:
      return FarewellInput::clicked;
    case SDL_CONTROLLERBUTTONDOWN:
      return FarewellInput::button_pressed;
    case SDL_KEYDOWN:
      return e.key.repeat == 0 ? FarewellInput::key_pressed : FarewellInput::key_repeated;
    default:
      return std::nullopt;
  }
}

// As a closed window leaves, but at once: the recording ends with its quit.
void quit_at_once() {
  input_gate().ask_quit();
  input_gate().quit_now();
}

}  // namespace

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
  controllers_.start_watching(Steady::now());
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver != nullptr && std::strcmp(driver, "x11") == 0)
    leave_quietly_if_display_lost(quit_at_once);

  // As large as fits comfortably, in whole steps of 320x240 and the strip
  // under the picture (logical units).
  constexpr int step_h = 240 + strip_rows;
  int scale = 3;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = 5;
    while (scale > 1 && (320 * scale > usable.w * 9 / 10 || step_h * scale > usable.h * 9 / 10))
      --scale;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  WindowPlace place = options_.settings.place;
  const int width = place.width > 0 ? place.width : 320 * scale;
  const int height = place.height > 0 ? place.height : step_h * scale;
  // A place off every screen there is now opens in the middle of one.
  const std::vector<SDL_Rect> screens = screen_bounds();
  if (place.x && place.y && !screens.empty() &&
      !shows_on_a_screen(SDL_Rect{*place.x, *place.y, width, height}, screens))
    place.x = place.y = std::nullopt;
  window_ = SDL_CreateWindow("Flumberdash", place.x.value_or(SDL_WINDOWPOS_CENTERED),
                             place.y.value_or(SDL_WINDOWPOS_CENTERED), width, height, flags);
  if (window_ == nullptr) {
    error = std::string("cannot open a window: ") + SDL_GetError() +
            "; use --headless to run without one";
    SDL_Quit();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, step_h);
  set_window_icon(window_);
  if (options_.fullscreen) toggle_fullscreen();
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
    shown_.set_refresh(std::chrono::duration_cast<Steady::duration>(
        std::chrono::duration<double>(1.0 / mode.refresh_rate)));
  std::unique_ptr<PictureSink> sink = make_x_sink(window_);
  events_.emplace(window_);
  handler_ = [this](const SDL_Event& e) { handle(e); };
  presenter_ =
      sink ? std::make_unique<Presenter>(std::move(sink)) : std::make_unique<Presenter>(window_);
  words_.show_on(*presenter_);
  presenter_->set_scaling(options_.settings.scaling);
  std::vector<std::string> complaints = options_.complaints;
  bindings_.set(options_.settings, complaints);
  order_by_line(complaints, options_.settings.file);
  for (const std::string& c : complaints) std::fprintf(stderr, "flumberdash: %s\n", c.c_str());
  SDL_StartTextInput();

  frame_log_.open_from_environment();

  clock_ = TickClock::from_local_time();

  quit_signals_.emplace();
  return true;
}

void WindowBackend::close() {
  quit_signals_.reset();
  if (display_is_lost()) return;  // SDL would only call into the lost connection again
  presenter_.reset();
  controllers_.close_all();
  if (window_ != nullptr) {
    if (options_.place_at_exit != nullptr)
      *options_.place_at_exit = fullscreen_.windowed_place(window_);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
  }
}

void WindowBackend::finish(int status) {
  // A lost display shows nothing.
  if (leaving_.hold_farewell(status, options_.hold_farewell, words_.content().played_after_replay(),
                             screen.display_mode == DisplayMode::text) &&
      !display_is_lost() && window_ != nullptr)
    hold_text_screen();
  close();
}

// The farewell stays on show until the player lets it go (farewell_hold.h).
void WindowBackend::hold_text_screen() {
  shown_.mark_stale();
  words_.content().start_farewell();
  const auto show = [this] {
    words_.update(bindings_);
    if (picture_changed()) show_picture();
  };
  hold_farewell(show, [this](FarewellHold& hold) {
    events_->wait(Steady::now() + std::chrono::seconds(1), false, [&](const SDL_Event& e) {
      if (e.type == SDL_WINDOWEVENT) shown_.mark_stale();
      if (const std::optional<FarewellInput> input = farewell_input_of(e)) hold.take(*input);
    });
  });
}

}  // namespace window_backend

std::unique_ptr<Backend> open_window_backend(const WindowOptions& options, std::string& error) {
  auto backend = std::make_unique<window_backend::WindowBackend>(options);
  if (!backend->open(error)) return nullptr;
  return backend;
}

Backend* flumb_open_window(const WindowOptions& options, std::string& error) {
  return open_window_backend(options, error).release();
}
