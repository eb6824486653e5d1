#include "platform/tick_clock.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "platform/backend.h"

namespace {
constexpr double ticks_per_second = 1193182.0 / 65536.0;
constexpr double seconds_per_day = 86400.0;
}  // namespace

uint64_t ticks_at_day_seconds(double seconds) {
  const double day = std::floor(seconds / seconds_per_day);
  const double in_day = seconds - day * seconds_per_day;
  // The day's last sliver (after tick 1573039 has run its length) already
  // counts as the next day's tick 0, so the count only ever moves on.
  const uint64_t tick =
      std::min<uint64_t>(static_cast<uint64_t>(in_day * ticks_per_second), ticks_per_day);
  return static_cast<uint64_t>(day) * ticks_per_day + tick;
}

double day_seconds_at_tick(uint64_t tick) {
  if (tick == 0) return 0.0;
  // A day's tick 0 begins in the sliver before midnight, after tick 1573039.
  const uint64_t day = tick / ticks_per_day;
  const uint64_t in_day = tick % ticks_per_day;
  const double base = in_day == 0 ? static_cast<double>(day - 1) * seconds_per_day
                                  : static_cast<double>(day) * seconds_per_day;
  const double into =
      in_day == 0 ? static_cast<double>(ticks_per_day) : static_cast<double>(in_day);
  // A nanosecond late, so that rounding cannot make it read the tick before.
  return base + into / ticks_per_second + 1e-9;
}

TickClock::TickClock(double day_seconds, Steady::time_point start)
    : start_seconds_(day_seconds), start_tick_(ticks_at_day_seconds(day_seconds)), start_(start) {}

TickClock TickClock::from_local_time() {
  return TickClock(local_day_seconds(), Steady::now());
}

uint64_t TickClock::ticks_at(Steady::time_point when) const {
  const double elapsed = std::chrono::duration<double>(when - start_).count();
  if (elapsed <= 0.0) return 0;
  const uint64_t tick = ticks_at_day_seconds(start_seconds_ + elapsed);
  return tick > start_tick_ ? tick - start_tick_ : 0;
}

TickClock::Steady::time_point TickClock::start_of(uint64_t tick_since_start) const {
  const double at = day_seconds_at_tick(start_tick_ + tick_since_start) - start_seconds_;
  // A microsecond late rather than a rounding early: a wake-up at this moment
  // must already read the new tick.
  return start_ + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(at)) +
         std::chrono::microseconds(1);
}

double TickClock::position_at(Steady::time_point when) const {
  const uint64_t tick = ticks_at(when);
  const Steady::time_point from = start_of(tick), to = start_of(tick + 1);
  const double into = std::chrono::duration<double>(when - from).count() /
                      std::chrono::duration<double>(to - from).count();
  return static_cast<double>(tick) + std::clamp(into, 0.0, 0.999999);
}

TickClock::Steady::time_point TickClock::moment_of(double position) const {
  if (position <= 0) return start_;
  const auto tick = static_cast<uint64_t>(position);
  const Steady::time_point from = start_of(tick);
  const double into = position - static_cast<double>(tick);
  if (into <= 0) return from;
  return from + std::chrono::duration_cast<Steady::duration>((start_of(tick + 1) - from) * into);
}

uint32_t TickClock::start_tick_of_day() const {
  return static_cast<uint32_t>(start_tick_ % ticks_per_day);
}

double local_day_seconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  return static_cast<double>((local.tm_hour * 60 + local.tm_min) * 60 + local.tm_sec) +
         static_cast<double>(now.tv_nsec) / 1e9;
}
