// The headless backend: a virtual clock that moves one tick at a time, only while
// the program busy-waits, and keys from a key script.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/frame_log.h"
#include "platform/key_script.h"

struct Screen;

// Sees the picture at every tick boundary of a run, and its end (the movie).
class TickWatcher {
 public:
  virtual ~TickWatcher() = default;
  virtual void tick_reached(uint64_t tick, const Screen& picture) = 0;
  virtual void run_ended(uint64_t tick) = 0;
};

struct HeadlessOptions {
  KeyScript script;
  std::optional<std::string> screenshot;                         // at the end of the run
  std::vector<std::pair<uint64_t, std::string>> screenshots_at;  // tick since start, file
  std::optional<uint64_t> until;  // default: 1000 ticks after the last key
  TickWatcher* watcher = nullptr;
};

class HeadlessBackend : public Backend {
 public:
  explicit HeadlessBackend(HeadlessOptions options);
  uint32_t tick_of_day() override;
  uint64_t ticks_since_start() override { return elapsed_; }
  void pump() override {}
  void idle() override { advance(); }
  std::optional<uint64_t> sleep_or_key_ticks(uint32_t ticks) override;
  void finish(int status) override;

 private:
  // One tick on: screenshots due, then the keys scripted for the new tick.
  // Returns true when a key or modifier arrived.
  bool advance();
  void take_due_screenshots();
  bool deliver_due_keys();

  HeadlessOptions options_;
  uint64_t elapsed_ = 0;
  uint64_t until_ = 0;
  size_t next_key_ = 0;
  size_t next_screenshot_ = 0;
  FrameLog frame_log_;
};
