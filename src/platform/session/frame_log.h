// For the benchmarks: a line for every picture shown, "tick nanoseconds digest",
// with the monotonic clock and a digest of what the screen shows, so that a
// window session can be matched picture for picture against its headless
// replay. Written only when FLUMB_FRAME_LOG names a file.
#pragma once
#include <cstdint>
#include <cstdio>

#include "platform/screen.h"

// Differs between any two screens that look different (with near certainty).
uint64_t screen_digest(const Screen& s);

class FrameLog {
 public:
  FrameLog() = default;
  FrameLog(const FrameLog&) = delete;
  FrameLog& operator=(const FrameLog&) = delete;
  ~FrameLog();
  void open_from_environment();
  // The screen as it stands now is on show.
  void note(uint64_t tick);

 private:
  std::FILE* out_ = nullptr;
  uint64_t last_digest_ = 0;
  uint64_t last_tick_ = ~uint64_t{0};
};
