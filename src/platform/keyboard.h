// Keyboard, clock and pause the game polls.
#pragma once
#include <cstdint>
#include <string>

#include "platform/scan_codes.h"

// Takes the oldest keystroke, or returns "" when none is waiting. Never waits.
// A character key gives one character; an extended key character 0 and its scan code.
std::string poll_key();

// The time of day in seconds; it changes only at a clock tick.
float seconds_since_midnight();

// The game's wait of one clock step: polls the clock until it reads more than
// 0.01 s past its first reading, or less (the clock passed midnight).
void wait_for_clock_step();

// Waits the given seconds (in clock ticks) or until a key is pressed during the
// wait; that key stays in the buffer.
void sleep_or_key(float seconds);

// Ticks since the program started; for the play trace.
uint64_t ticks_since_start();
