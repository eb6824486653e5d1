// What the window shows over the picture: PAUSED, the help (F1) and the
// farewell's hint; and in the strip under it, never over the game: the REPLAY
// mark while a script drives the game, for a few seconds a message (a
// screenshot's name and folder, the replay's end), and else what stands for
// the session (F1's hint, a watched session's play not counting).
#include "platform/overlay_text.h"
#include "platform/sdl/window_backend.h"

namespace window_backend {

namespace {

constexpr std::chrono::seconds replay_over_time{10};

}  // namespace

void WindowBackend::open_help() {
  if (help_open_) return;
  help_open_ = true;
  help_seen_ = true;
  help_paused_game_ = !input_gate().paused();
  if (help_paused_game_) input_gate().pause();
}

void WindowBackend::close_help() {
  help_open_ = false;
  if (help_paused_game_) input_gate().resume();
  help_paused_game_ = false;
}

void WindowBackend::show_message(std::vector<std::string> lines, Steady::duration time) {
  message_ = std::move(lines);
  message_until_ = Steady::now() + time;
}

// The text for now; the presenter draws it at the next present.
void WindowBackend::update_overlay() {
  const Steady::time_point now = Steady::now();
  if (!message_.empty() && now >= message_until_) message_.clear();
  const InputGate& gate = input_gate();
  const bool replaying = gate.replaying();
  if (marked_replay_ && !replaying) {
    replay_over_ = true;
    show_message(replay_over_lines(), replay_over_time);
  }
  marked_replay_ = replaying;
  // The mark's tick moves on four times a second, as the page's does.
  if (!replaying) {
    replay_mark_.clear();
  } else if (replay_mark_.empty() || now - mark_made_ >= milliseconds(250) ||
             gate.state_version() != overlay_inputs_.gate_state) {
    replay_mark_ = replay_mark(gate.pace(), InputGate::fastest(), gate.now());
    mark_made_ = now;
  }
  // Most calls come from the event pump with nothing new to show: compared in
  // place, copied only when something changed.
  const OverlayInputs& was = overlay_inputs_;
  if (was.help == help_open_ && was.farewell == farewell_ &&
      was.gate_state == gate.state_version() && was.message == message_ &&
      was.mark == replay_mark_ && was.help_seen == help_seen_)
    return;
  overlay_inputs_ = {help_open_, farewell_,    gate.state_version(),
                     message_,   replay_mark_, help_seen_};

  strip_.show(strip_lines({replaying, replay_mark_, message_, replay_over_, help_seen_, farewell_}),
              Overlay::Place::strip);

  // Over the picture: only what stops the game (the help, a pause) and the
  // farewell's hint over the text screen.
  if (help_open_) {
    overlay_.show(help_lines(bindings_.names(), replaying), Overlay::Place::centre,
                  Overlay::Align::left);
  } else if (gate.paused() && replaying) {
    overlay_.show(replay_paused_lines(), Overlay::Place::centre, Overlay::Align::left);
  } else if (gate.paused()) {
    overlay_.show(paused_lines());
  } else if (farewell_) {
    overlay_.show(farewell_lines(help_file_folder()), Overlay::Place::bottom);
  } else {
    overlay_.show({});
  }
}

}  // namespace window_backend
