// The words the window shows over the picture and in the strip under it:
// chosen by OverlayContent (platform/overlay_content.h) from the gate's state,
// drawn by two Overlays the presenter shows at its next present. The help
// pauses a running game under it and lets it go on when it closes.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "platform/overlay_content.h"
#include "platform/sdl/key_bindings.h"
#include "platform/sdl/overlay.h"
#include "platform/sdl/present.h"

class WindowWords {
 public:
  using Steady = std::chrono::steady_clock;

  // The presenter draws them from now on.
  void show_on(Presenter& presenter) {
    presenter.set_overlay(&over_);
    presenter.set_strip(&strip_);
  }
  uint64_t over_version() const { return over_.version(); }
  uint64_t strip_version() const { return strip_.version(); }

  void open_help();
  void close_help();
  void show_message(std::vector<std::string> lines) {
    content_.show_message(std::move(lines), Steady::now());
  }
  // The words for now, the player's own keys in the help; drawn again when
  // they changed.
  void update(const KeyBindings& bindings);

  OverlayContent& content() { return content_; }
  const OverlayContent& content() const { return content_; }

 private:
  OverlayContent content_;
  Overlay over_;
  Overlay strip_;  // the lines under the picture
};
