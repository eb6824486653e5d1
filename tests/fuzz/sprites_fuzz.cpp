// Any bytes as flumb.spr: the loader draws what they give or stops with one of
// the run-time errors; it never touches palette entries 16 to 255.
#include <cstdint>

#include "assets/sprites.h"
#include "fuzz_support.h"
#include "platform/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start_fuzz_platform();
  write_scratch_file("flumb.spr", data, size);
  set_graphics_mode();
  clear_screen();
  const auto palette_before = screen.palette;
  const auto message = fatal_message_during(load_sprites);
  check_message_is_one_of(message, {"Illegal function call", "File not found",
                                    "Input past end of file", "Out of memory"});
  for (size_t i = 16; i < screen.palette.size(); ++i)
    if (screen.palette[i] != palette_before[i])
      fail("palette entry " + std::to_string(i) + " changed");
  return 0;
}
