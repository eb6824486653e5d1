#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/program.h"
#include "platform/session/headless.h"
#include "platform/session/input_gate.h"

namespace {

// A clock that moves one tick a wait, with Enter pressed at every tick.
class FuzzBackend : public VirtualClock {
 public:
  double wait_until(double until) override {
    if (++waits > 100000) fail("the program busy-waits without end");
    input_gate().press(Keystroke{13, 0});
    return VirtualClock::wait_until(until);
  }
  uint64_t waits = 0;
};

std::optional<FuzzBackend> fuzz_backend;
std::filesystem::path scratch;

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

// Each fuzzing process works in a directory of its own, so parallel jobs never
// share flumb.spr or flumb.yah.
void enter_scratch_directory() {
  if (!scratch.empty()) return;
  // In memory where there is a tmpfs: a file a run, and the record's fsync
  // calls, cost nothing there, and the disk is not worn for it.
  std::error_code e;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", e)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "flumb-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch directory");
  scratch = pattern;
  std::filesystem::current_path(scratch);
  std::atexit(remove_scratch);
}

}  // namespace

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

void start_fuzz_platform() {
  enter_scratch_directory();
  reset_platform();
  fuzz_backend.emplace();
  std::string error;
  input_gate().start(*fuzz_backend, GateOptions{}, error);
}

std::optional<std::string> fatal_message_during(const std::function<void()>& body) {
  try {
    body();
  } catch (const ProgramEnd& end) {
    if (end.status != 1) fail("the program ended with status " + std::to_string(end.status));
    check(!last_fatal_message().empty(), "a fatal error without a message");
    return last_fatal_message();
  }
  return std::nullopt;
}

void write_scratch_file(const char* name, const uint8_t* data, size_t size) {
  std::error_code ignored;
  std::filesystem::remove_all(name, ignored);  // a link or FIFO a target left is no file to write
  std::FILE* out = std::fopen(name, "wb");
  if (out == nullptr) fail(std::string("cannot write ") + name);
  if (size > 0 && std::fwrite(data, 1, size, out) != size)
    fail(std::string("cannot write ") + name);
  std::fclose(out);
}

void check_message_is_one_of(const std::optional<std::string>& message,
                             std::initializer_list<std::string_view> allowed) {
  if (!message) return;
  for (std::string_view a : allowed)
    if (*message == a) return;
  fail("unexpected fatal error \"" + *message + "\"");
}

bool same_scripts(const KeyScript& a, const KeyScript& b) {
  if (a.start_tick != b.start_tick || a.keys.size() != b.keys.size()) return false;
  for (size_t i = 0; i < a.keys.size(); ++i)
    if (a.keys[i].tick != b.keys[i].tick || a.keys[i].key != b.keys[i].key ||
        a.keys[i].quit != b.keys[i].quit)
      return false;
  return true;
}
