// The PC timer counted from the page's wall clock: 1193182 / 65536 ticks a
// second from local midnight, in whole-millisecond arithmetic that is exact.
#pragma once
#include <cstdint>

constexpr int64_t ms_per_day = 86400000;

// Ticks in the first ms milliseconds of a count: floor(ms * 1193182 / 65536000).
uint64_t ticks_in_ms(uint64_t ms);
// The first whole millisecond at which the count reaches tick.
uint64_t first_ms_of_tick(uint64_t tick);
// Local midnight at or before a local time (both in ms since 1970 local time).
int64_t local_midnight(int64_t local_ms);
// The clock's tick of day at a local time, 0 .. ticks_per_day - 1: the count
// from midnight, which runs a little past ticks_per_day and wraps there.
uint32_t tick_of_day_at(int64_t local_ms);
