// A session: what a run is asked to do around the game (what to replay, what
// to record, the trace, the screenshots, the private record, where it ends),
// built by either entry from its own input and run by run_session.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/session/input_gate.h"

// Where a native session plays: the game's own folder, and a watched replay
// against a private copy of the record. The page keeps its folders itself, so
// none of this (nor the file system code behind it) is in the page.
class GameFolder {
 public:
  virtual ~GameFolder() = default;
  // The files named on the command line are open: into the game's folder. False,
  // with a one-line reason, when the replay's private record cannot be made.
  virtual bool enter(std::string& error) = 0;
  // A replay starts over: the record as it was when it started.
  virtual void put_back_record() = 0;
};

struct Session {
  // What the gate does: the keys to play and how they hand over, where it
  // ends, the recording, the kept games, the screenshots, the watcher. A script
  // that hands no keyboard over ends at its Quit, `until`, or after its last key.
  GateOptions gate;
  // A new game's tick of day, in place of the backend's (the day's game).
  std::optional<uint32_t> start_tick_of_day;
  std::optional<std::string> trace;  // the play trace
  std::optional<std::string>
      trace_again;                    // ... by its whole path, for a start over in another folder
  std::string trace_name;             // how a message names it
  GameFolder* game_folder = nullptr;  // entered once the outputs are open
  // How a watched replay starts: its pace, paused, on at once to a tick.
  double pace = 1;
  bool paused = false;
  std::optional<uint64_t> jump_to;
};

// The session could not begin: why, in one line, and the exit status.
struct SessionFailure {
  std::string reason;
  int status = 0;
};

// Sets the gate up on the backend as the session asks and runs the program to
// its end: its exit status. A replay that goes back starts the program over
// here. A session that cannot begin fills `failure` and runs nothing.
int run_session(Backend& backend, Session session, SessionFailure& failure);
