// The program's clock as the platform's middle sees it: key polls, clock reads,
// sleeps and the end wait on it, and a reset or a start over clears it. The
// session's input gate is the one clock and defines these
// (session/input_gate.cpp); this is all the middle needs of it, so the
// platform knows nothing above. Plain calls, not virtual ones: the page's
// Asyncify then sees which of them can wait.
#pragma once
#include <cstdint>

// Ticks since the program started, and the tick of day the clock shows.
uint64_t clock_ticks();
uint32_t clock_tick_of_day();
// Takes in what the backend has (keys, a closed window) without waiting.
void pump_clock();
// A busy wait: the clock moves one tick on.
void idle_clock();
// Moves the clock up to `ticks` ticks on; true when a key cut it short.
bool sleep_clock_or_key(uint32_t ticks);
// The program ends with this status.
void finish_clock(int status);
// The program starts over (a replay's jump back), or is forgotten (tests).
void restart_clock();
void reset_clock();
