// Digests and secrets: SHA-256 through OpenSSL, randomness from the kernel.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 of the bytes, in lower-case hex.
std::string sha256_hex(std::string_view bytes);

// A removal token: 128 random bits from the kernel, in hex.
std::string random_token();

// A tick of day drawn at random, 0 to ticks_per_day - 1.
uint32_t random_tick_of_day();
