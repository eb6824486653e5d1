// The program's clock as the platform's middle sees it: key polls, clock reads,
// sleeps and the end wait on it, and a reset or a start over clears it. The
// session's input gate is the one clock (session/input_gate.h); this is all the
// middle needs of it, so the platform knows nothing above.
#pragma once
#include <cstdint>

class ProgramClock {
 public:
  // Ticks since the program started, and the tick of day the clock shows.
  virtual uint64_t now() const = 0;
  virtual uint32_t tick_of_day() const = 0;
  // Takes in what the backend has (keys, a closed window) without waiting.
  virtual void pump() = 0;
  // A busy wait: the clock moves one tick on.
  virtual void idle() = 0;
  // Moves the clock up to `ticks` ticks on; true when a key cut it short.
  virtual bool sleep_or_key(uint32_t ticks) = 0;
  // The program ends with this status.
  virtual void finish(int status) = 0;
  // The program starts over (a replay's jump back), or is forgotten (tests).
  virtual void restart() = 0;
  virtual void reset() = 0;

 protected:
  ~ProgramClock() = default;
};

// The program's one clock; the session provides it.
ProgramClock& program_clock();
