// Any bytes, and anything standing where flumb.yah should be: the record read
// never fails, never blocks and gives two finite numbers; the update writes a
// plain file that reads back as the record written, through no link.
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "fuzz_support.h"
#include "record/record.h"

namespace fs = std::filesystem;

namespace {

// The first byte says what flumb.yah is; the rest is the content where it has one.
void put_record(const uint8_t* data, size_t size) {
  std::error_code ignored;
  for (const char* name : {"flumb.yah", "flumb.yah.tmp", "target"}) fs::remove_all(name, ignored);
  const uint8_t kind = size == 0 ? 0 : data[0] % 5;
  if (size > 0) ++data, --size;
  switch (kind) {
    case 0:
      write_scratch_file("flumb.yah", data, size);
      break;
    case 1:  // a link to the content, and one where the old temporary went
      write_scratch_file("target", data, size);
      fs::create_symlink("target", "flumb.yah");
      fs::create_symlink("target", "flumb.yah.tmp");
      break;
    case 2:
      check(::mkfifo("flumb.yah", 0644) == 0, "cannot make a FIFO");
      break;
    case 3:
      fs::create_symlink("/dev/zero", "flumb.yah");
      break;
    case 4:
      fs::create_directory("flumb.yah");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  put_record(data, size);
  const bool a_folder = size > 0 && data[0] % 5 == 4;
  Record record;
  const auto message = fatal_message_during([&] { record = read_record(); });
  if (message) fail("the record read failed with \"" + *message + "\"");
  check(std::isfinite(record.best_level) && std::isfinite(record.best_mode),
        "a record that is not two finite numbers");
  if (a_folder) return 0;  // nothing can replace a folder; that is the game's "Cannot write"
  const Record next{static_cast<float>(size % 100), 2};
  const auto written = fatal_message_during([&] {
    lock_record();
    write_record(next);
    unlock_record();
  });
  if (written) fail("the record update failed with \"" + *written + "\"");
  check(fs::is_regular_file(fs::symlink_status("flumb.yah")), "the record is no plain file");
  const Record back = read_record();
  check(back.best_level == next.best_level && back.best_mode == next.best_mode,
        "the record does not read back");
  if (size > 0 && data[0] % 5 == 1) {
    check(fs::is_symlink("flumb.yah.tmp"), "the link where the temporary went was touched");
    check(fs::file_size("target") == size - 1, "a link's target was written through");
  }
  return 0;
}
