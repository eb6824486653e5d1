// The picture: presented when it changed, F12 screenshots, fullscreen.
#include <filesystem>

#include "platform/overlay_text.h"
#include "platform/screenshot_file.h"
#include "platform/sdl/window_backend.h"

namespace window_backend {

void WindowBackend::show_picture() {
  // Taken once, so the versions noted as shown are those the whole redraw was decided on.
  const PictureVersions versions = versions_now();
  const bool shown = presenter_->present(screen, shown_.whole_wanted(versions));
  // Comes before the early return: input may be off the socket even when nothing was shown, and
  // the next wait has to know.
  if (presenter_->hides_input()) events_->note_written();
  if (!shown) return;
  shown_.note_shown(versions, Steady::now());
  frame_log_.note(input_gate().now());
}

// The picture --screenshot-at `tick` saves in a headless replay of the session.
void WindowBackend::save_screenshot(uint64_t tick) {
  // Cleared before the save, so a failed one is reported once, not tried again at each tick
  // boundary.
  screenshot_wanted_ = false;
  std::string error;
  const std::filesystem::path path = save_screenshot_file(screen, error);
  if (path.empty()) {
    std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
    words_.show_message(unsaved_picture_lines(error));
    return;
  }
  const std::string name = path.filename().string();
  std::fprintf(stderr, "flumberdash: screenshot saved to %s (tick %llu)\n", path.string().c_str(),
               static_cast<unsigned long long>(tick));
  words_.show_message(saved_picture_lines(path));
  input_gate().note("screenshot at " + std::to_string(tick) + " " + name);
}

void WindowBackend::toggle_fullscreen() {
  fullscreen_.toggle(window_);
  // Marked at once, without waiting for the size event on which handle() marks it too.
  shown_.mark_stale();
}

}  // namespace window_backend
