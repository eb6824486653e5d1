// The input gate: the program's clock, and everything that happens at a tick
// boundary, in one order whatever the backend:
//
//   1. the screenshots due (and what the backend saves there, such as F12's),
//   2. the keys due: from a key script, from the keyboard, or both (a replay in
//      the window hands over to the keyboard when the script has played out),
//   3. a quit due (a closed window, a signal, the end of a headless run).
//
// Time moves for the program only while it waits, one tick a wait; a key
// pressed in the middle of a tick reaches the key buffer at its end. So a
// session recorded anywhere replays headless pass for pass. Every key passes
// here on its way in, which makes this the one place that records, reads a
// replay, pauses and sets the pace.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/replay_keys.h"
#include "platform/session/kept_game.h"
#include "platform/session/key_script.h"
#include "platform/session/recorder.h"

struct Screen;

// Sees the picture at every tick boundary of a run, and its end (the movie).
class TickWatcher {
 public:
  virtual ~TickWatcher() = default;
  virtual void tick_reached(uint64_t tick, const Screen& picture) = 0;
  virtual void run_ended(uint64_t tick) = 0;
};

// Where a jump back goes in a build that catches no exceptions, in place of
// ReplayRestart; it does not return.
using StartOver = void (*)(uint64_t tick);

struct GateOptions {
  uint32_t start_tick_of_day = 0;       // without a script: the backend's
  std::optional<KeyScript> script;      // keys to play (and its time of day)
  bool keyboard_after_script = false;   // the keyboard takes over when it has played out
  bool play_on_at_script_quit = false;  // ... at its Quit too, which then closes nothing
  std::optional<uint64_t> until;        // a quit due at this tick
  std::optional<std::string> record;    // write the keys as a key script here
  bool record_over = false;             // ... replacing a file already there
  std::vector<std::pair<uint64_t, std::string>> screenshots_at;  // tick, PNG file
  std::optional<std::string> screenshot_at_end;
  TickWatcher* watcher = nullptr;
  std::optional<std::string> keep_games_in;  // keep the session there once a game starts
  KeptGamesUpkeep kept_upkeep;               // ... and what that folder needs besides
  void (*game_noted)() = nullptr;            // told as each note of the game is kept
  StartOver start_over = nullptr;
  bool report_games = false;  // each game note on stdout with its tick (a judged replay)
};

// Thrown by the gate, caught where the session runs (app/session.cpp), when a
// replay goes back: the program starts over (restart_platform and the rest of
// its state) and the gate replays the script up to the tick jumped to.
struct ReplayRestart {};

// A replay's jump back or on: ten seconds.
constexpr uint64_t replay_jump_ticks = 182;

class InputGate {
 public:
  // Starts a run on this backend at tick 0: the screenshots and keys due at
  // tick 0 are taken in. False, with a one-line reason, when the recording
  // cannot be written.
  bool start(Backend& backend, GateOptions options, std::string& error);
  // Forgets the run (the recording closed); for tests.
  void reset();
  bool started() const { return backend_ != nullptr; }

  // The program's clock.
  uint64_t now() const { return now_; }
  uint32_t tick_of_day() const;

  // What the keyboard and the clock (keyboard.cpp) call.
  void pump();
  // A busy wait: the clock moves one tick on.
  void idle();
  // Moves the clock up to `ticks` ticks on; true when a key or a lone modifier
  // arrived and cut it short.
  bool sleep_or_key(uint32_t ticks);
  // The program ends: the last screenshot, the recording closed, the backend told.
  void finish(int status);

  // From a backend: a key pressed (nullopt: a lone modifier). It reaches the key
  // buffer at the next tick boundary (at this one when pressed during it, as a
  // held button repeats). False when dropped: while paused, or while the script
  // drives the game.
  bool press(std::optional<Keystroke> key);
  // The user asks to leave: a quit due at the next tick. False when one is due
  // already or the program is leaving.
  bool ask_quit();
  bool quit_pending() const { return quit_due_.has_value(); }
  // The program stopped waiting: the quit asked for falls due now.
  void quit_now();
  // A "# ..." line in the recording, for what a replay needs to know.
  void note(const std::string& text);
  // A "# ..." line about the game, for the kept game alone; a game starting
  // makes the session one to keep.
  void note_game(const std::string& text, bool game_starts);

  // Pause: the clock stands still, no key reaches the key buffer, a pause of
  // the program (sleep_or_key) stays where it was. A quit asked for still comes.
  void pause();
  void resume();
  void toggle_pause();
  bool paused() const { return paused_; }
  // While paused: one tick on.
  void step();
  // Ticks of the program a tick of wall time: 1 is the real pace; fastest()
  // as fast as it goes (the picture shown at most once a refresh).
  void set_pace(double ticks_per_wall_tick);
  double pace() const { return pace_; }
  bool real_pace() const { return pace_ == 1.0; }
  // Set when the pause or the pace changed: a backend's wait returns early.
  bool wake_wanted() const { return wake_; }

  // For the presenter's overlays: the script drives the game, and a count that
  // moves whenever paused(), replaying() or pace() changes.
  bool replaying() const { return replaying_; }
  uint64_t state_version() const { return state_version_; }
  // The tick whose picture is on the screen while the program waits: the one
  // --screenshot-at saves when the clock gets there.
  uint64_t picture_tick() const { return now_ + 1; }

  // A replay steered while its script drives the game (not while recording).
  void control_replay(ReplayControl control);
  // Shows the picture of `tick` (as picture_tick()): on at once, without
  // waiting, or back by starting over.
  void jump_to(uint64_t tick);
  // On at once to a tick jumped to: the backend's waits are skipped.
  bool jumping() const { return fast_to_.has_value(); }
  // The program started over for a jump back: the clock at tick 0 again, the
  // script from its start, on at once to the tick jumped to. The key buffer
  // must be empty.
  void restart();

  // Unit tests: a key that arrives when the clock reaches `tick` (at once when
  // it has).
  void schedule_key(uint64_t tick, std::optional<Keystroke> key);

  static double fastest();

 private:
  struct PendingKey {
    uint64_t due;
    std::optional<Keystroke> key;
  };
  // One tick on, through the backend's wait; true when a key arrived.
  bool next_tick();
  // The clock reaches `tick`: screenshots, keys, quit. True when a key arrived.
  bool move_to(uint64_t tick);
  void take_due_screenshots();
  bool deliver_due_keys();
  void deliver(std::optional<Keystroke> key);
  // The wall time at which a tick is due at the current pace, and back.
  double wall_due(uint64_t tick) const;
  uint64_t tick_at_wall(double wall) const;
  void restart_pace_from_now();
  void changed();

  Backend* backend_ = nullptr;
  GateOptions options_;
  uint32_t start_tick_of_day_ = 0;
  uint64_t now_ = 0;
  bool in_boundary_ = false;

  std::vector<ScriptedKey> script_;
  size_t next_scripted_ = 0;
  bool replaying_ = false;
  std::deque<PendingKey> pending_;
  size_t next_screenshot_ = 0;

  std::optional<uint64_t> quit_due_;
  bool quitting_ = false;
  std::unique_ptr<KeyRecorder> recorder_;
  std::unique_ptr<KeptGameWriter> kept_;

  bool paused_ = false;
  bool step_wanted_ = false;
  bool wake_ = false;
  double pace_ = 1.0;
  double base_wall_ = 0;    // the pace counts from this wall time ...
  uint64_t base_tick_ = 0;  // ... at this tick
  uint64_t state_version_ = 0;
  std::optional<uint64_t> fast_to_;     // on without waiting while below this tick
  std::optional<uint64_t> restart_to_;  // start over, then on to this tick
};

// The program's one gate.
InputGate& input_gate();
