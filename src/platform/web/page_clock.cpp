/*
 * Converts milliseconds to timer ticks and back in integers, multiplying before dividing so the
 * fraction is dropped only once.
 */
#include "platform/web/page_clock.h"

#include "platform/backend.h"

namespace {
constexpr uint64_t ticks_per_65536_s = 1193182;
constexpr uint64_t ms_per_65536_s = 65536000;
}  // namespace

uint64_t ticks_in_ms(uint64_t ms) {
  return ms * ticks_per_65536_s / ms_per_65536_s;
}

uint64_t first_ms_of_tick(uint64_t tick) {
  // Rounds up: tick 1 gives 55, as 54 ms still count 0 ticks.
  return (tick * ms_per_65536_s + ticks_per_65536_s - 1) / ticks_per_65536_s;
}

int64_t local_midnight(int64_t local_ms) {
  // Adding a day keeps the remainder non-negative before 1970: -1 gives -86400000, not 0.
  return local_ms - ((local_ms % ms_per_day) + ms_per_day) % ms_per_day;
}

uint32_t tick_of_day_at(int64_t local_ms) {
  const uint64_t in_day = static_cast<uint64_t>(local_ms - local_midnight(local_ms));
  return static_cast<uint32_t>(ticks_in_ms(in_day) % ticks_per_day);
}
