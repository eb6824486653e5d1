#include "platform/session/frame_log.h"

#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/output_file.h"

namespace {

// FNV-1a over 64-bit words in four lanes, so that it keeps the processor
// busy: a couple of microseconds for the whole screen.
struct Digest {
  uint64_t h = 0xcbf29ce484222325u;
  void add(const void* data, size_t size) {
    constexpr uint64_t prime = 0x100000001b3u;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t lane[4] = {h, h ^ 1, h ^ 2, h ^ 3};
    size_t i = 0;
    for (; i + 32 <= size; i += 32)
      for (size_t k = 0; k < 4; ++k) {
        uint64_t w = 0;
        std::memcpy(&w, bytes + i + 8 * k, 8);
        lane[k] = (lane[k] ^ w) * prime;
      }
    for (const uint64_t l : lane) h = (h ^ l) * prime;
    for (; i < size; ++i) h = (h ^ bytes[i]) * prime;
  }
};

}  // namespace

uint64_t screen_digest(const Screen& s) {
  Digest d;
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
  if (path == nullptr || path[0] == '\0') return;
  // In place from the start, as the trace is; a path that takes no file logs nothing.
  std::string why;
  out_ = open_output_in_place(path, "w", why);
}

void FrameLog::note(uint64_t tick) {
  if (out_ == nullptr) return;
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
