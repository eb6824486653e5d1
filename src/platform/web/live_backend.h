// The game as a person plays it on the page: the browser's clock in PC timer
// ticks, keys from the page handed to the gate, and waits that give the browser
// its turn.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/backend.h"
#include "platform/web/key_map.h"

class LiveBackend : public Backend {
 public:
  LiveBackend();
  uint32_t start_tick_of_day() override;
  double wall_ticks() override;
  double wait_until(double until) override;
  void pump() override;
  void finish(int status) override;

  // From the page's key callback, in arrival order.
  void key_pressed(const PageKey& key) { pressed_.push_back(key); }

 private:
  // Hands the keys pressed since the last look to the gate.
  void take_pressed_keys();
  // Closing the page leaves as closing the window does, without waiting.
  bool leaving();

  std::vector<PageKey> pressed_;
  int64_t start_day_ms_ = 0;  // local midnight of the day the program started
  uint64_t start_tick_ = 0;   // ticks from that midnight to the start
  double latest_ = 0;         // wall ticks since start; never goes back with the wall clock
};
