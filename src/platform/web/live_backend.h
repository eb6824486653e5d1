// The game as a person plays it on the page: the browser's clock in PC timer
// ticks and waits that give the browser its turn (the page's key callback
// hands keys to the gate itself, web_backend.cpp).
#pragma once
#include <cstdint>

#include "platform/backend.h"

class LiveBackend : public Backend {
 public:
  LiveBackend();
  uint32_t start_tick_of_day() override;
  double wall_ticks() override;
  double wait_until(double until) override;
  void pump() override;
  void finish(int status) override;

 private:
  // Closing the page leaves as closing the window does, without waiting.
  bool leaving();

  int64_t start_day_ms_ = 0;  // local midnight of the day the program started
  uint64_t start_tick_ = 0;   // ticks from that midnight to the start
  double latest_ = 0;         // wall ticks since start; never goes back with the wall clock
};
