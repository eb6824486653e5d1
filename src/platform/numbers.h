// How the game's numbers become pixels, colours and text positions.
#pragma once
#include <cstdint>

// Nearest integer, ties to even, as a 16-bit value. Outside -32768..32767 it is
// an "Illegal function call".
int to_int16(float value);

// A colour keeps the low 8 bits of its 16-bit integer.
uint8_t to_colour(float value);
