/*
 * The handler only raises one flag shared by the whole process, and ordinary code reads it later
 * through the static pending and take, so no leaving work runs inside a signal handler.
 */
#include "platform/quit_signals.h"

namespace {

// Several signals before a take count as one.
volatile std::sig_atomic_t quit_signal = 0;

void note_quit_signal(int) {
  quit_signal = 1;
}

}  // namespace

QuitSignals::QuitSignals() {
  Action quit{};
  quit.sa_handler = note_quit_signal;
  sigemptyset(&quit.sa_mask);
  sigaction(SIGINT, &quit, &old_int_);
  sigaction(SIGTERM, &quit, &old_term_);
  sigaction(SIGHUP, &quit, &old_hup_);
  Action ignore{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &old_pipe_);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGINT, &old_int_, nullptr);
  sigaction(SIGTERM, &old_term_, nullptr);
  sigaction(SIGHUP, &old_hup_, nullptr);
  sigaction(SIGPIPE, &old_pipe_, nullptr);
}

bool QuitSignals::pending() {
  return quit_signal != 0;
}

bool QuitSignals::take() {
  const bool came = quit_signal != 0;
  quit_signal = 0;
  return came;
}
