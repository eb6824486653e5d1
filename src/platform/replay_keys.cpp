/*
 * Sorts a keystroke by whether it carries a character, then looks it up among the keys of that
 * kind; the help text is a separate list.
 */
#include "platform/replay_keys.h"

#include "platform/scan_codes.h"

std::optional<ReplayControl> replay_control_of(Keystroke key) {
  // The scan code counts only when the character is 0: scan code 75 gives back, while the letter
  // K, 75 as a character, gives nothing.
  if (key.character == 0) {
    switch (key.scan_code) {
      case scan_left:
        return ReplayControl::back;
      case scan_right:
        return ReplayControl::forward;
      case scan_home:
        return ReplayControl::to_start;
      case scan_up:
        return ReplayControl::faster;
      case scan_down:
        return ReplayControl::slower;
      default:
        return std::nullopt;
    }
  }
  switch (key.character) {
    case ' ':
      return ReplayControl::pause;
    case '.':
      return ReplayControl::step;
    case '+':
    case '=':
      return ReplayControl::faster;
    case '-':
      return ReplayControl::slower;
    default:
      return std::nullopt;
  }
}

const std::vector<ReplayKeyHelp>& replay_key_help() {
  // Built on the first call and kept, so the returned reference stays good.
  static const std::vector<ReplayKeyHelp> help{
      {"Space, P", "pause, go on"},     {".", "a tick on"},       {"Up, Down", "faster, slower"},
      {"Left, Right", "10 s back, on"}, {"Home", "to the start"},
  };
  return help;
}
