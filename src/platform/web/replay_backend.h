// A key script played on the page: the headless runner's virtual clock itself,
// so the picture and the record end exactly as in `--headless --replay`; the
// page is shown the picture now and then while it runs.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/headless.h"

class ReplayBackend : public VirtualClock {
 public:
  // stop: hold the picture when the clock reaches this tick, as
  // --screenshot-at would save it, and run no further. real_pace: one tick of
  // the virtual clock every 1/18.2 s of the page's, to watch; otherwise as fast
  // as it goes.
  ReplayBackend(std::optional<uint64_t> stop, bool real_pace);
  double wait_until(double until) override;
  void finish(int status) override;

 private:
  void hold_if_stop_reached(uint64_t tick);
  void show_progress(uint64_t tick);

  std::optional<uint64_t> stop_;
  bool real_pace_ = false;
  double start_ms_ = 0;
  double last_turn_ms_ = 0;
};
