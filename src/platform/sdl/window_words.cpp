/*
 * Passes the gate's state through the content to the two overlays, and pauses or resumes the gate
 * as the help opens and closes.
 */
#include "platform/sdl/window_words.h"

#include "platform/session/input_gate.h"

void WindowWords::open_help() {
  if (content_.help_open()) return;
  // Read before the pause below, after which a running game would look paused already.
  const bool running = !input_gate().paused();
  content_.open_help(running);
  if (running) input_gate().pause();
}

void WindowWords::close_help() {
  if (content_.close_help()) input_gate().resume();
}

void WindowWords::update(const KeyBindings& bindings) {
  const InputGate& gate = input_gate();
  const GateView view{gate.replaying(),     gate.paused(), gate.pace(),
                      InputGate::fastest(), gate.now(),    gate.state_version()};
  if (!content_.update(view, bindings.names(), Steady::now())) return;
  const OverlayWords& over = content_.over();
  over_.show(over.lines, over.place, over.align);
  strip_.show(content_.strip().lines, Overlay::Place::strip);
}
