// The real clock in PC timer ticks, for any backend that keeps the real pace.
// The time of day is read once, at the start; from then on a steady clock
// moves it on, so a change of the system clock or of summer time cannot make
// the game's clock jump back in the middle of a run.
#pragma once
#include <chrono>
#include <cstdint>

// Ticks counted from the midnight before the start: the tick of day is this
// modulo ticks_per_day, and the count never goes back, not even at midnight.
uint64_t ticks_at_day_seconds(double seconds_since_first_midnight);
// When tick n (counted as above) begins, in seconds since that midnight.
double day_seconds_at_tick(uint64_t tick);

class TickClock {
 public:
  using Steady = std::chrono::steady_clock;

  // Starts at the given local time of day (seconds since midnight) at `start`.
  TickClock(double day_seconds, Steady::time_point start);
  // Starts now, at the local time of day.
  static TickClock from_local_time();

  // Ticks since the start at a moment.
  uint64_t ticks_at(Steady::time_point when) const;
  // The moment the given tick since start begins.
  Steady::time_point start_of(uint64_t tick_since_start) const;
  // Ticks since the start at a moment, with the fraction of the tick gone by.
  double position_at(Steady::time_point when) const;
  // The moment the clock reaches a position: a whole tick's start, or that far
  // into the tick.
  Steady::time_point moment_of(double position) const;
  // The tick of day at the start.
  uint32_t start_tick_of_day() const;

 private:
  double start_seconds_;
  uint64_t start_tick_;
  Steady::time_point start_;
};

// Local seconds since midnight now, hundredths and finer included.
double local_day_seconds();
