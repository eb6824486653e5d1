// What the window shows over the picture and in the strip under it: the words
// come from OverlayContent (platform/overlay_content.h), drawn by the
// presenter at the next present; the help pauses the game under it.
#include "platform/sdl/window_backend.h"

namespace window_backend {

void WindowBackend::open_help() {
  if (overlay_content_.help_open()) return;
  const bool running = !input_gate().paused();
  overlay_content_.open_help(running);
  if (running) input_gate().pause();
}

void WindowBackend::close_help() {
  if (overlay_content_.close_help()) input_gate().resume();
}

void WindowBackend::show_message(std::vector<std::string> lines) {
  overlay_content_.show_message(std::move(lines), Steady::now());
}

void WindowBackend::update_overlay() {
  const InputGate& gate = input_gate();
  const GateView view{gate.replaying(),     gate.paused(), gate.pace(),
                      InputGate::fastest(), gate.now(),    gate.state_version()};
  if (!overlay_content_.update(view, bindings_.names(), Steady::now())) return;
  const OverlayWords& over = overlay_content_.over();
  overlay_.show(over.lines, over.place, over.align);
  strip_.show(overlay_content_.strip().lines, Overlay::Place::strip);
}

}  // namespace window_backend
