// The game as a person plays it on the page: the browser's time of day in PC
// timer ticks, keys from the page, and waits that give the browser its turn.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/web/key_map.h"

class LiveBackend : public Backend {
 public:
  LiveBackend();
  uint32_t tick_of_day() override;
  uint64_t ticks_since_start() override;
  void pump() override;
  void idle() override;
  std::optional<uint64_t> sleep_or_key_ticks(uint32_t ticks) override;
  void finish(int status) override;

  // From the page's key callback, in arrival order.
  void key_pressed(const PageKey& key) { pressed_.push_back(key); }

 private:
  // Hands the pressed keys to the key buffer; true when any key or lone
  // modifier was pressed.
  bool take_pressed_keys();
  // Shows the picture, keeps the record, then waits up to ms.
  void give_page_its_turn(double ms);
  void leave_if_page_closes();

  std::vector<PageKey> pressed_;
  int64_t start_day_ms_ = 0;  // local midnight of the day the program started
  uint64_t start_tick_ = 0;   // ticks from that midnight to the start
  uint64_t latest_tick_ = 0;  // since start; never goes back with the wall clock
};
