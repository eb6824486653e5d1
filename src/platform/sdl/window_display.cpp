// The picture: presented when it changed, F12 screenshots, fullscreen.
#include <filesystem>

#include "platform/overlay_text.h"
#include "platform/screenshot_file.h"
#include "platform/sdl/window_backend.h"
#include "platform/sdl/window_manager.h"

namespace window_backend {

void WindowBackend::show_picture() {
  const PictureVersions versions = versions_now();
  events_->note_written();
  if (!presenter_->present(screen, shown_.whole_wanted(versions))) return;
  shown_.note_shown(versions, Steady::now());
  frame_log_.note(input_gate().now());
}

// The picture --screenshot-at `tick` saves in a headless replay of the session.
void WindowBackend::save_screenshot(uint64_t tick) {
  screenshot_wanted_ = false;
  std::string error;
  const std::filesystem::path path = save_screenshot_file(screen, error);
  if (path.empty()) {
    std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
    show_message(unsaved_picture_lines(error));
    return;
  }
  const std::string name = path.filename().string();
  std::fprintf(stderr, "flumberdash: screenshot saved to %s (tick %llu)\n", path.string().c_str(),
               static_cast<unsigned long long>(tick));
  show_message(saved_picture_lines(path));
  input_gate().note("screenshot at " + std::to_string(tick) + " " + name);
}

void WindowBackend::toggle_fullscreen() {
  if (covering_display_ || !has_window_manager(window_)) {
    cover_display(!covering_display_);
    return;
  }
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (!full) {
    read_frame_position(window_, windowed_.x, windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
  }
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  shown_.mark_stale();
}

// Fullscreen by hand, for an X server without a window manager: a borderless
// window the size of its display, and back to where it was.
void WindowBackend::cover_display(bool cover) {
  if (cover) {
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
    SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
  } else {
    SDL_SetWindowBordered(window_, SDL_TRUE);
    SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
    SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
  }
  covering_display_ = cover;
  SDL_ShowCursor(cover ? SDL_DISABLE : SDL_ENABLE);
  shown_.mark_stale();
}

}  // namespace window_backend
