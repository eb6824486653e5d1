// The one interface between the platform and the outside world: time, keys in,
// pixels out. The headless runner (virtual clock, key script) and the window
// implement it; nothing else in the program knows which one is running.
#pragma once
#include <cstdint>
#include <optional>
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
  // The clock: ticks since midnight, 0 .. ticks_per_day - 1.
  virtual uint32_t tick_of_day() = 0;
  // Ticks since the program started (for key scripts, recording and traces).
  virtual uint64_t ticks_since_start() = 0;
  // Takes in pending input (deliver_key) and shows the screen if it changed.
  virtual void pump() = 0;
  // The program is busy-waiting: return after the next tick or input event.
  virtual void idle() = 0;
  // Waits up to `ticks` ticks; returns early when a key or a lone modifier is
  // pressed. Returns the tick since start at which that key arrived.
  virtual std::optional<uint64_t> sleep_or_key_ticks(uint32_t ticks) = 0;
  // The program ends with this status: last chance to show or save anything.
  virtual void finish(int status) = 0;
};

// The backend in use; the program installs one before anything else runs.
void set_backend(Backend* backend);
Backend& backend();

// Backends hand every keystroke in here, in arrival order.
void deliver_key(Keystroke key);
// Backends call this when the user asks to leave (window closed, a signal, the
// end of a headless run). Runs the shell's quit handler; does not return.
[[noreturn]] void quit_requested();

// Sees every keystroke the program takes, at the tick it was taken (or, for keys
// waiting when a pause was cut short, the tick of the cut), and every lone
// modifier that cut a pause. A key script of these replays the same game.
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  virtual void key_taken(uint64_t tick, Keystroke key) = 0;
  virtual void modifier_cut_pause(uint64_t tick) = 0;
};
void set_key_observer(KeyObserver* observer);

// Every platform operation other than clock reads and key polls calls this, so
// that busy waits can be told from work.
void note_platform_call();

// The message of the last fatal error; for tests.
const std::string& last_fatal_message();

// Forgets all platform state (screen, keys, files, generator); for tests.
void reset_platform();
