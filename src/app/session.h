// A session: what a run is asked to do around the game (what to replay, what
// to record, the trace, the screenshots, the private record, where it ends),
// built by either entry from its own input and run by run_session.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"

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
  std::optional<KeyScript> replay;           // the keys to play
  bool keyboard_after_replay = false;        // the player's once the script has played out; else
                                             // it ends at its Quit, `until`, or after its last key
  bool play_on_at_quit = false;              // ... from its Quit too (a kept game watched)
  std::optional<uint64_t> until;             // a quit due at this tick
  std::optional<std::string> record;         // the session's keys, as a key script
  bool record_over = false;                  // ... replacing a file already there
  std::optional<std::string> keep_games_in;  // the session kept there once a game starts
  KeptGamesUpkeep kept_upkeep;               // what that folder needs beside each new game
  void (*game_noted)() = nullptr;            // told as each note of the game is kept
  std::optional<std::string> trace;          // the play trace
  std::optional<std::string>
      trace_again;         // ... by its whole path, for a start over in another folder
  std::string trace_name;  // how a message names it
  std::vector<std::pair<uint64_t, std::string>> screenshots_at;  // tick, PNG file
  std::optional<std::string> screenshot_at_end;
  bool report_games = false;          // each game's notes on stdout, with their ticks
  TickWatcher* watcher = nullptr;     // sees every tick (the movie)
  GameFolder* game_folder = nullptr;  // entered once the outputs are open
  // How a watched replay starts: its pace, paused, on at once to a tick.
  double pace = 1;
  bool paused = false;
  std::optional<uint64_t> jump_to;
  // A new game's tick of day, in place of the clock's (the day's game).
  std::optional<uint32_t> start_tick_of_day;
  // Where a jump back goes in a build that catches no exceptions (the page
  // loads itself again at that tick); it does not return.
  StartOver start_over = nullptr;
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
