/*
 * Checks the arithmetic that turns local milliseconds into a timer tick of the day, and back from
 * a tick to its first millisecond. A day holds slightly more ticks than the count's range, so the
 * end of a day wraps before midnight restarts it.
 */
#include "platform/web/page_clock.h"

#include <gtest/gtest.h>

#include "platform/backend.h"

namespace {

constexpr int64_t some_midnight = 20000 * ms_per_day;  // local time, 2024-10-04

TEST(PageClock, CountsTheTimersTicksFromLocalMidnight) {
  struct Case {
    int64_t ms_after_midnight;
    uint32_t tick;
  } cases[] = {
      {0, 0},
      {54, 0},  // a tick is 54.9254 ms
      {55, 1},
      {1000, 18},        // 18.2065 a second
      {3600000, 65543},  // an hour: floor(3600 x 1193182 / 65536)
      {86399000, 1573024},
      {86399800, 1573039},
      {86399860, 0},
      {86399999, 2},  // the count runs on 2.7 ticks, wrapped
  };
  for (const Case& c : cases)
    EXPECT_EQ(tick_of_day_at(some_midnight + c.ms_after_midnight), c.tick) << c.ms_after_midnight;
  // Midnight starts from zero again instead of carrying on from the wrapped 2 one millisecond
  // earlier.
  EXPECT_EQ(tick_of_day_at(some_midnight + ms_per_day), 0u);
}

TEST(PageClock, MidnightBeforeTimesEitherSideOf1970) {
  EXPECT_EQ(local_midnight(some_midnight + 12345), some_midnight);
  EXPECT_EQ(local_midnight(some_midnight), some_midnight);
  // Rounding must go down: a division truncating toward zero would give 0 here, a midnight after
  // the moment.
  EXPECT_EQ(local_midnight(-1), -ms_per_day);
  EXPECT_EQ(tick_of_day_at(-1), static_cast<uint32_t>(ticks_in_ms(ms_per_day - 1) % ticks_per_day));
}

TEST(PageClock, FirstMillisecondOfATickIsWhereTheCountReachesIt) {
  for (uint64_t tick : {0ull, 1ull, 2ull, 17ull, 18ull, 65543ull, 1573039ull, 1573042ull}) {
    const uint64_t ms = first_ms_of_tick(tick);
    EXPECT_EQ(ticks_in_ms(ms), tick) << tick;
    if (ms > 0) {
      EXPECT_LT(ticks_in_ms(ms - 1), tick) << tick;
    }
  }
}

}  // namespace
