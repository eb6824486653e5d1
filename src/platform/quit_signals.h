// The signals that ask a live program to leave, for any backend: SIGINT,
// SIGTERM and SIGHUP (the terminal closed) are noted, to be read at the next
// look, and the program leaves as when its window closes. SIGPIPE is ignored,
// so that a write to a display gone fails where it is made instead of killing
// the program unsaved. The handlers before are put back when it goes.
#pragma once
#include <csignal>

class QuitSignals {
 public:
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  // Whether one came since the last take.
  static bool pending();
  // Whether one came, forgetting it.
  static bool take();

 private:
  using Action = struct sigaction;
  Action old_int_{}, old_term_{}, old_hup_{}, old_pipe_{};
};
