// Random key scripts that play the whole program: the title, the menu with every
// mode, practice, credits and restarts, and games full of turns, shots, power
// keys and the hidden letters, each left with Esc.
#pragma once
#include <cstdint>
#include <string>

// A complete key script (header included) of about `ticks` ticks. The same seed
// gives the same script.
std::string generate_key_script(uint64_t seed, uint64_t ticks);
