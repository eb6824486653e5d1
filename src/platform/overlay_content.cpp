#include "platform/overlay_content.h"

#include "platform/overlay_text.h"

namespace {
constexpr std::chrono::seconds replay_over_time{10};
// The mark's tick moves on four times a second, as the page's does.
constexpr std::chrono::milliseconds mark_refresh{250};
}  // namespace

void OverlayContent::open_help(bool running) {
  if (help_open_) return;
  help_open_ = true;
  help_seen_ = true;
  help_paused_game_ = running;
}

bool OverlayContent::close_help() {
  const bool resume = help_open_ && help_paused_game_;
  help_open_ = false;
  help_paused_game_ = false;
  return resume;
}

void OverlayContent::show_message(std::vector<std::string> lines, Clock::time_point now,
                                  Clock::duration time) {
  message_ = std::move(lines);
  message_until_ = now + time;
}

void OverlayContent::note_key_played() {
  played_after_replay_ = played_after_replay_ || marked_replay_ || replay_over_;
}

bool OverlayContent::update(const GateView& gate,
                            const std::map<std::string, std::vector<std::string>>& own_keys,
                            Clock::time_point now) {
  if (!message_.empty() && now >= message_until_) message_.clear();
  if (marked_replay_ && !gate.replaying) {
    replay_over_ = true;
    show_message(replay_over_lines(), now, replay_over_time);
  }
  marked_replay_ = gate.replaying;
  if (!gate.replaying) {
    replay_mark_.clear();
  } else if (replay_mark_.empty() || now - mark_made_ >= mark_refresh ||
             gate.state_version != made_from_.gate_state) {
    replay_mark_ = replay_mark(gate.pace, gate.fastest_pace, gate.tick);
    mark_made_ = now;
  }
  // Most calls come from the event pump with nothing new to show: compared in
  // place, copied only when something changed.
  const Inputs& was = made_from_;
  if (was.help == help_open_ && was.farewell == farewell_ && was.gate_state == gate.state_version &&
      was.message == message_ && was.mark == replay_mark_ && was.help_seen == help_seen_)
    return false;
  made_from_ = {help_open_, farewell_, gate.state_version, message_, replay_mark_, help_seen_};

  strip_.lines =
      strip_lines({gate.replaying, replay_mark_, message_, replay_over_, help_seen_, farewell_});
  // Over the picture: only what stops the game (the help, a pause) and the
  // farewell's hint over the text screen.
  if (help_open_)
    over_ = {help_lines(own_keys, gate.replaying), OverlayPlace::centre, OverlayAlign::left};
  else if (gate.paused && gate.replaying)
    over_ = {replay_paused_lines(), OverlayPlace::centre, OverlayAlign::left};
  else if (gate.paused)
    over_ = {paused_lines()};
  else if (farewell_)
    over_ = {farewell_lines(help_file_folder()), OverlayPlace::bottom};
  else
    over_ = {};
  return true;
}
