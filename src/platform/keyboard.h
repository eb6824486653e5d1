// Keyboard, clock, pause and random numbers the game polls.
#pragma once
#include <cstdint>
#include <string>

// Takes the oldest keystroke, or returns "" when none is waiting. Never waits.
// A character key gives one character; an extended key character 0 and its scan code.
std::string poll_key();

// The time of day in seconds; it changes only at a clock tick.
float seconds_since_midnight();

// Waits the given seconds (in clock ticks) or until a key is pressed during the
// wait; that key stays in the buffer.
void sleep_or_key(float seconds);

// The next number of the 24-bit generator, in [0, 1).
float random_unit();
// Sets bits 8..23 of the generator's state from a number.
void seed_random(float value);

// Ticks since the program started; for the play trace.
uint64_t ticks_since_start();

// The generator's state, for tests that need a known draw.
uint32_t random_state();
void set_random_state(uint32_t state);

// Scan codes of the keys the game tests.
constexpr char scan_up = 'H';
constexpr char scan_down = 'P';
constexpr char scan_left = 'K';
constexpr char scan_right = 'M';
