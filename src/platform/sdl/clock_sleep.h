// A sleep to a moment of the steady clock, which a signal ends at once.
#pragma once
#include <chrono>
#include <ctime>

// A span of the steady clock as the system's sleeps and polls take it.
timespec timespec_of(std::chrono::steady_clock::duration d);

// How the system sleeps: 0, or an errno. Tests give their own.
struct SleepCalls {
  int (*until)(const timespec& at);       // to a moment of CLOCK_MONOTONIC
  int (*for_span)(const timespec& span);  // for a span
};
const SleepCalls& system_sleep();

// False when a signal ended the sleep early. A sleep to the moment that fails
// for another cause (a clock that cannot be slept on) sleeps the span that is
// left instead, rather than returning at once and spinning.
bool sleep_until(std::chrono::steady_clock::time_point when,
                 const SleepCalls& calls = system_sleep());
