// The free number form: any text gives finite numbers, each read moves on, and
// read_number from a file gives the same numbers and then "Input past end of file".
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/files.h"

namespace {
bool same_bits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<float> values;
  NumberReader reader{text};
  for (;;) {
    const size_t before = reader.position;
    const std::optional<float> v = reader.next();
    check(reader.position <= text.size(), "the reader ran past the text");
    if (!v) break;
    // Progress on each read is what ends this loop, and it keeps the count of values within size.
    check(reader.position > before, "a read that did not move on");
    check(std::isfinite(*v), "a number that is not finite");
    values.push_back(*v);
  }
  check(values.size() <= size, "more numbers than characters");

  start_fuzz_platform();
  write_scratch_file("numbers.txt", data, size);
  size_t taken = 0;
  const auto message = fatal_message_during([&] {
    open_file("numbers.txt", 1, FileMode::read_text);
    // The bound allows one read beyond the last value. With 3 values the fourth read must end in
    // the fatal error, which leaves taken at 3.
    for (; taken <= values.size(); ++taken) {
      const float v = read_number();
      check(taken < values.size(), "read_number read past the numbers the reader sees");
      check(same_bits(v, values[taken]), "read_number and the reader disagree");
    }
  });
  check(message.has_value() && *message == "Input past end of file",
        "the end of the numbers is not \"Input past end of file\"");
  check(taken == values.size(), "read_number stopped early");
  return 0;
}
