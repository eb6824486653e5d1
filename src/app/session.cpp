#include "app/session.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "game/trace.h"
#include "platform/program.h"
#include "platform/session/headless.h"
#include "shell/main_loop.h"

namespace {

constexpr int cannot_begin = 2;  // as a mistake on the command line

// The gate's options as the session gives them, its start on the backend's
// clock unless the session names one; a script that hands no keyboard over
// ends where it ends (the script moves into the gate, which keeps it for a
// start over).
GateOptions gate_options(Backend& backend, Session& s) {
  GateOptions gate = std::move(s.gate);
  gate.start_tick_of_day = s.start_tick_of_day.value_or(backend.start_tick_of_day());
  if (gate.script && !gate.keyboard_after_script)
    gate.until = headless_end(*gate.script, gate.until);
  return gate;
}

void steer_start(const Session& s) {
  InputGate& gate = input_gate();
  if (s.pace != 1) gate.set_pace(s.pace > 0 ? s.pace : InputGate::fastest());
  if (s.paused) gate.pause();
  if (s.jump_to && *s.jump_to > gate.picture_tick()) gate.jump_to(*s.jump_to);
}

// A replay that goes back starts the program over: everything as it was at
// the start, the trace too, and the gate replays up to the tick jumped to.
int run_program(const std::optional<std::string>& trace, GameFolder* folder) {
  for (;;) {
    try {
      try {
        run_game_program();
      } catch (const std::bad_alloc&) {
        fatal_error("Out of memory");
      }
    } catch (const ProgramEnd& end) {
      close_trace();
      return final_status(end.status);
    } catch (const ReplayRestart&) {
      close_trace();
      restart_platform();
      reset_run_state();
      if (folder != nullptr) folder->put_back_record();
      std::string ignored;
      if (trace) open_trace(*trace, ignored);
    }
  }
}

}  // namespace

int run_session(Backend& backend, Session session, SessionFailure& failure) {
  std::string error;
  if (!input_gate().start(backend, gate_options(backend, session), error)) {
    failure = {error, cannot_begin};
    return failure.status;
  }
  if (std::string why; session.trace && !open_trace(*session.trace, why)) {
    failure = {"cannot write trace '" + session.trace_name + "': " + why, cannot_begin};
    return failure.status;
  }
  if (session.game_folder != nullptr && !session.game_folder->enter(error)) {
    failure = {error, 1};
    return failure.status;
  }
  steer_start(session);
  return run_program(session.trace_again ? session.trace_again : session.trace,
                     session.game_folder);
}
