/*
 * Sleeps until an absolute moment of the steady clock and falls back to a relative sleep when the
 * absolute one fails for a cause other than a signal. Both system calls sit behind a pair of
 * function pointers that give 0 or an errno.
 */
#include "platform/sdl/clock_sleep.h"

#include <cerrno>

timespec timespec_of(std::chrono::steady_clock::duration d) {
  // Floor, not truncation, keeps tv_nsec within 0..999999999 for negative spans too: -0.25 s
  // becomes -1 s and 750000000 ns.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(d);
  timespec t{};
  t.tv_sec = static_cast<time_t>(seconds.count());
  t.tv_nsec = static_cast<long>(std::chrono::nanoseconds(d - seconds).count());
  return t;
}

namespace {

int sleep_to(const timespec& at) {
  // The steady clock is CLOCK_MONOTONIC.
  return clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);
}

int sleep_for(const timespec& span) {
  // nanosleep returns -1 and leaves the cause in errno, while clock_nanosleep returns the cause
  // itself; this makes the two agree.
  return nanosleep(&span, nullptr) == 0 ? 0 : errno;
}

}  // namespace

const SleepCalls& system_sleep() {
  static const SleepCalls calls{sleep_to, sleep_for};
  return calls;
}

bool sleep_until(std::chrono::steady_clock::time_point when, const SleepCalls& calls) {
  using Steady = std::chrono::steady_clock;
  const int failed = calls.until(timespec_of(when.time_since_epoch()));
  if (failed == 0) return true;
  if (failed == EINTR) return false;
  const Steady::duration left = when - Steady::now();
  if (left <= Steady::duration::zero()) return true;
  return calls.for_span(timespec_of(left)) != EINTR;
}
