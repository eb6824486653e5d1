// What only a backend can do: wall time and sleeping, raw input in, pixels out.
// Everything between (the program's clock, the keys due, recording, replaying,
// pause) is the input gate's (input_gate.h). The headless runner's virtual
// clock, the window and the page implement this; nothing else in the program
// knows which one is running.
#pragma once
#include <cstdint>
#include <string>

// A PC keystroke: a character code, or character 0 and a scan code.
struct Keystroke {
  uint8_t character = 0;
  uint8_t scan_code = 0;
  bool operator==(const Keystroke&) const = default;
};

// Timer ticks in a day, and the hundredths of a second tick n shows.
constexpr uint32_t ticks_per_day = 1573040;
uint32_t hundredths_at_tick(uint32_t tick);

class Backend {
 public:
  virtual ~Backend() = default;
  // The local time of day when the backend started, in ticks (0 .. ticks_per_day - 1).
  virtual uint32_t start_tick_of_day() { return 0; }
  // Wall time in ticks since the backend started, fractions included.
  virtual double wall_ticks() = 0;
  // Sleeps until wall time reaches `until` (infinity: until woken), taking input
  // in and showing the picture meanwhile; returns early when the gate wants to
  // wake (InputGate::wake_wanted). Returns the wall time then. A virtual clock
  // returns `until` at once.
  virtual double wait_until(double until) = 0;
  // Takes in pending input and shows the picture if it is due; never sleeps.
  virtual void pump() {}
  // At each tick boundary, first of all: what the backend saves or repeats there.
  virtual void at_tick_boundary(uint64_t /*tick*/) {}
  // The program ends with this status: last chance to show or save anything.
  virtual void finish(int /*status*/) {}
};

// Puts a keystroke in the key buffer; only the gate calls it (and unit tests
// that fill the buffer by hand).
void deliver_key(Keystroke key);
// Runs the shell's quit handler; does not return. The gate calls it when a quit
// falls due.
[[noreturn]] void quit_requested();

// Every platform operation other than clock reads and key polls calls this, so
// that busy waits can be told from work.
void note_platform_call();

// The message of the last fatal error; for tests.
const std::string& last_fatal_message();

// Forgets all platform state (screen, keys, gate, files, generator); for tests.
void reset_platform();
// The platform as the program found it, but the gate keeps its run and starts
// it over (InputGate::restart): a replay that goes back.
void restart_platform();
