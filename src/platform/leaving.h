// How a live session leaves, for any backend: the player closing the window,
// or a signal, asks the gate to quit at its next boundary; a program that
// stops waiting altogether still goes a second later; and the farewell stays
// on show only for a player who has not left already.
#pragma once
#include <chrono>

class Leaving {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds grace{1};

  // The player or a signal asked to leave at `now`; `gate_took` when the
  // gate took the quit then.
  void ask(bool gate_took, Clock::time_point now) {
    asked_ = true;
    if (gate_took) gate_took_at_ = now;
  }
  // Whether a quit the gate still holds is to be made now.
  bool overdue(bool quit_pending, Clock::time_point now) const {
    return quit_pending && now - gate_took_at_ >= grace;
  }
  // Whether the farewell waits for a key: when the program ended well on its
  // text screen, for a player who started from a launcher (`hold_wanted`) or
  // who played on after a replay; never for one who closed the window or
  // sent a signal, who has left already.
  bool hold_farewell(int status, bool hold_wanted, bool played_after_replay,
                     bool text_screen) const {
    return status == 0 && (hold_wanted || played_after_replay) && !asked_ && text_screen;
  }

 private:
  bool asked_ = false;
  Clock::time_point gate_took_at_{};
};
