#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/backend.h"
#include "platform/program.h"

namespace {

class FuzzBackend : public Backend {
 public:
  uint32_t tick_of_day() override { return static_cast<uint32_t>(elapsed % ticks_per_day); }
  uint64_t ticks_since_start() override { return elapsed; }
  void pump() override {}
  void idle() override {
    if (++idles > 100000) fail("the program busy-waits without end");
    ++elapsed;
    deliver_key(Keystroke{13, 0});
  }
  std::optional<uint64_t> sleep_or_key_ticks(uint32_t ticks) override {
    elapsed += ticks;
    return std::nullopt;
  }
  void finish(int) override {}

  uint64_t elapsed = 0;
  uint64_t idles = 0;
};

FuzzBackend fuzz_backend;
std::filesystem::path scratch;

void remove_scratch() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

// Each fuzzing process works in a directory of its own, so parallel jobs never
// share flumb.spr or flumb.yah.
void enter_scratch_directory() {
  if (!scratch.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "flumb-fuzz-XXXXXX").string();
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
  fuzz_backend = FuzzBackend{};
  set_backend(&fuzz_backend);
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
