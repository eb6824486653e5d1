// What every fuzz target shares: a backend that never waits, a scratch directory
// for the files the code under test opens by bare name, and the fatal path caught.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/session/key_script.h"

// Resets the platform and installs the fuzz backend. The first call moves the
// process into a scratch directory of its own: give libFuzzer absolute paths.
// A busy wait gets an Enter at once, so the error report's "Hit any key" ends
// the run; a wait that swallows keys for ever is reported as a hang.
void start_fuzz_platform();

// Runs body; returns the fatal error's message, or nullopt when body returned.
// Any other end of the program is a finding.
std::optional<std::string> fatal_message_during(const std::function<void()>& body);

// Writes bytes to name in the target's own directory (the current directory).
void write_scratch_file(const char* name, const uint8_t* data, size_t size);

// A broken promise: says what and aborts, so libFuzzer keeps the input.
[[noreturn]] void fail(const std::string& what);
inline void check(bool holds, const char* what) {
  if (!holds) fail(what);
}
void check_message_is_one_of(const std::optional<std::string>& message,
                             std::initializer_list<std::string_view> allowed);

// The same start and the same keys at the same ticks.
bool same_scripts(const KeyScript& a, const KeyScript& b);
