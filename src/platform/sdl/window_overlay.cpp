// What the window shows over the picture: PAUSED, the help (F1), a REPLAY mark
// while a script drives the game, and for a few seconds a message (a
// screenshot's name, the keyboard taking over from a replay).
#include "platform/sdl/window_backend.h"
#include "platform/session/replay_keys.h"

namespace window_backend {

namespace {

constexpr std::chrono::seconds message_time{3};

// At most 38 columns and 18 lines: the box fits the picture at any scale.
const std::vector<std::string>& help_lines() {
  static const std::vector<std::string> lines{
      "FLUMBERDASH: THE KEYS",
      "Menu    Up, Down    move the arrow",
      "        Enter       choose",
      "        Esc         leave the game",
      "Play    Left, Right turn",
      "        Space       fire",
      "        / 0 Enter   the power move,",
      "                    while FART is lit",
      "        Esc         end the game",
      "Window  F11         fullscreen",
      "        Alt+Enter   fullscreen",
      "        F12         save a picture",
      "        Pause, P    pause",
      "        F1          this help",
      "Games   flumberdash --games lists them",
      "        and --watch last, record or N",
      "",
      "Any key goes back to the game.",
  };
  return lines;
}

}  // namespace

void WindowBackend::open_help() {
  if (help_open_) return;
  help_open_ = true;
  help_paused_game_ = !input_gate().paused();
  if (help_paused_game_) input_gate().pause();
}

void WindowBackend::close_help() {
  help_open_ = false;
  if (help_paused_game_) input_gate().resume();
  help_paused_game_ = false;
}

void WindowBackend::show_message(const std::string& text) {
  message_ = text;
  message_until_ = Steady::now() + message_time;
}

// The text for now; the presenter draws it at the next present.
void WindowBackend::update_overlay() {
  if (!message_.empty() && Steady::now() >= message_until_) message_.clear();
  const bool replaying = input_gate().replaying();
  if (marked_replay_ && !replaying) show_message("The replay is over: the keys are yours");
  marked_replay_ = replaying;
  // Most calls come from the event pump with nothing new to show.
  OverlayInputs inputs{help_open_, input_gate().state_version(), message_};
  if (inputs == overlay_inputs_) return;
  overlay_inputs_ = std::move(inputs);

  std::vector<std::string> lines;
  if (help_open_) {
    lines = help_lines();
    if (replaying) {
      std::vector<std::string> replay;
      for (const ReplayKeyHelp& k : replay_key_help()) {
        std::string line = replay.empty() ? "Replay  " : "        ";
        line += k.keys;
        line.resize(20, ' ');
        line += k.what;
        replay.push_back(std::move(line));
      }
      lines.insert(lines.end() - 2, replay.begin(), replay.end());
    }
  } else if (input_gate().paused()) {
    lines = {"PAUSED"};
  }
  if (!message_.empty()) {
    if (!lines.empty()) lines.emplace_back("");
    lines.push_back(message_);
  }
  if (lines.empty() && replaying) {
    overlay_.show({"REPLAY"}, Overlay::Place::corner);
    return;
  }
  overlay_.show(std::move(lines));
}

}  // namespace window_backend
