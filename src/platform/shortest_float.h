// The shortest decimal that reads back to the same binary32, the same text in
// every build (the browser's C++ library has no std::to_chars for floats).
#pragma once

// Writes value as std::to_chars(out, end, value) does: {fmt}'s shortest digits,
// fixed or scientific, whichever is shorter (fixed on a tie). Needs 32
// characters; returns the end.
char* write_shortest_float(char* out, float value);
