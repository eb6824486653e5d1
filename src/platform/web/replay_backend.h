// A key script played on the page with the gate of the headless runner, so the
// picture and the record end exactly as in `--headless --replay`; the page is
// shown the picture now and then while it runs.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/backend.h"

class ReplayBackend : public Backend {
 public:
  // stop: hold the picture when the clock reaches this tick, as --screenshot-at
  // would save it, and run no further. real_pace: to watch, at the gate's pace
  // against the page's clock, so that the gate's pause, step, speeds and jumps
  // act; otherwise on a virtual clock, as fast as it goes.
  ReplayBackend(std::optional<uint64_t> stop, bool real_pace);
  double wall_ticks() override;
  double wait_until(double until) override;
  // While the gate jumps on, the page still gets its turn.
  void at_tick_boundary(uint64_t tick) override;
  void finish(int status) override;

 private:
  void hold_if_stop_reached(uint64_t tick);
  void give_page_a_turn_now_and_then();
  double wait_on_page_until(double until);
  double wait_while_paused();

  std::optional<uint64_t> stop_;
  bool real_pace_ = false;
  double wall_ = 0;      // wall ticks on the virtual clock
  double start_ms_ = 0;  // the page's clock at wall tick 0 while paced
  double last_turn_ms_ = 0;
};
