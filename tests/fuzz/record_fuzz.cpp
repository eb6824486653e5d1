// Any bytes as flumb.yah: the record read never fails and gives two finite numbers.
#include <cmath>
#include <cstdint>

#include "fuzz_support.h"
#include "record/record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  write_scratch_file("flumb.yah", data, size);
  Record record;
  const auto message = fatal_message_during([&] { record = read_record(); });
  if (message) fail("the record read failed with \"" + *message + "\"");
  check(std::isfinite(record.best_level) && std::isfinite(record.best_mode),
        "a record that is not two finite numbers");
  return 0;
}
