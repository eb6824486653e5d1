/*
 * Writes a line for a noted screen, holding the tick, a steady-clock time in nanoseconds and a
 * digest of what is shown, when FLUMB_FRAME_LOG names a file. With no file open, note returns
 * before it hashes anything. The digest stands in for the picture, so lines can be compared
 * without storing pixels.
 */
#include "platform/frame_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstring>

namespace {

// FNV-1a over 64-bit words: a few microseconds for the whole screen.
struct Digest {
  uint64_t h = 0xcbf29ce484222325u;
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
      uint64_t w = 0;
      std::memcpy(&w, bytes + i, 8);
      h = (h ^ w) * 0x100000001b3u;
    }
    // The last size % 8 bytes go in singly; the one-byte display mode uses only this loop.
    for (; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001b3u;
  }
};

}  // namespace

uint64_t screen_digest(const Screen& s) {
  Digest d;
  // Hashed first, so equal bytes in two modes still give different digests; in hires the mode is
  // all that counts.
  const auto mode = static_cast<uint8_t>(s.display_mode);
  d.add(&mode, 1);
  switch (s.display_mode) {
    case DisplayMode::graphics:
      d.add(s.pixels.data(), s.pixels.size());
      d.add(s.palette.data(), sizeof s.palette);
      break;
    case DisplayMode::text:
      d.add(s.text_chars.data(), s.text_chars.size());
      d.add(s.text_colours.data(), s.text_colours.size());
      break;
    case DisplayMode::hires:
      break;
  }
  return d.h;
}

FrameLog::~FrameLog() {
  if (out_ != nullptr) std::fclose(out_);
}

void FrameLog::open_from_environment() {
  const char* path = std::getenv("FLUMB_FRAME_LOG");
  if (path != nullptr && path[0] != '\0') out_ = std::fopen(path, "w");
}

void FrameLog::note(uint64_t tick) {
  if (out_ == nullptr) return;
  // Both tick and digest must match the last line to be skipped, so a picture that changes within
  // a tick gets its own line.
  const uint64_t digest = screen_digest(screen);
  // One line a tick for a picture that stands still.
  if (digest == last_digest_ && tick == last_tick_) return;
  last_digest_ = digest;
  last_tick_ = tick;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                      std::chrono::steady_clock::now().time_since_epoch())
                      .count();
  std::fprintf(out_, "%" PRIu64 " %lld %016" PRIx64 "\n", tick, static_cast<long long>(ns), digest);
}
