// The headless backend: a virtual clock that moves one tick at a time, only
// while the program waits. Keys, screenshots and the end of the run are the
// gate's (input_gate.h).
#pragma once
#include <cstdint>
#include <optional>

#include "platform/backend.h"
#include "platform/session/frame_log.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"

class VirtualClock : public Backend {
 public:
  VirtualClock() { frame_log_.open_from_environment(); }
  double wall_ticks() override { return wall_; }
  double wait_until(double until) override;
  // The picture as the tick before ends, in the frame log.
  void at_tick_boundary(uint64_t tick) override {
    if (tick > 0) frame_log_.note(tick - 1);
  }

 private:
  double wall_ = 0;
  FrameLog frame_log_;
};

// A run on the virtual clock ends at the script's Quit, or `until` when that
// comes first; without either, 1000 ticks after the script's last key.
uint64_t headless_end(const KeyScript& script, std::optional<uint64_t> until);
