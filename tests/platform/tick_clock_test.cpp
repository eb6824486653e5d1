// The real clock in PC timer ticks: floor(seconds since midnight x 1193182 /
// 65536), changing only at a tick, never going back, wrapping at midnight.
#include "platform/tick_clock.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/backend.h"

using std::chrono::microseconds;
using std::chrono::milliseconds;

TEST(TickClock, TickOfASecondOfTheDay) {
  struct Case {
    double seconds;
    uint64_t tick;
  };
  const Case cases[] = {
      {0.0, 0},
      {0.054, 0},
      {0.055, 1},  // a tick is 65536 / 1193182 s, 54.9 ms
      {1.0, 18},
      {43200.0, 786521},    // noon: floor(43200 x 18.2065...)
      {86399.85, 1573039},  // the day's last tick
      {86399.95, 1573040},  // the sliver after it already counts as the next day's tick 0
      {86400.0, 1573040},
      {86401.0, 1573040 + 18},
  };
  for (const Case& c : cases) EXPECT_EQ(ticks_at_day_seconds(c.seconds), c.tick) << c.seconds;
  EXPECT_EQ(ticks_at_day_seconds(43200.0),
            static_cast<uint64_t>(std::floor(43200.0 * 1193182 / 65536)));
}

TEST(TickClock, EachTickBeginsWhereTheCountMovesOn) {
  for (uint64_t tick :
       {1ull, 2ull, 18ull, 786521ull, 1573039ull, 1573040ull, 1573041ull, 3146079ull}) {
    const double at = day_seconds_at_tick(tick);
    EXPECT_EQ(ticks_at_day_seconds(at), tick) << tick;
    EXPECT_EQ(ticks_at_day_seconds(at - 1e-6), tick - 1) << tick;
  }
}

TEST(TickClock, CountsFromTheStartAndWrapsTheTimeOfDayAtMidnight) {
  const auto start = TickClock::Steady::time_point{} + std::chrono::hours(1000);
  const TickClock clock(86399.0, start);  // one second before midnight
  EXPECT_EQ(clock.start_tick_of_day(), 1573024u);
  EXPECT_EQ(clock.ticks_at(start), 0u);
  EXPECT_EQ(clock.ticks_at(start - milliseconds(5)), 0u);
  uint64_t last = 0;
  for (int ms = 0; ms < 3000; ms += 7) {
    const uint64_t n = clock.ticks_at(start + milliseconds(ms));
    EXPECT_GE(n, last);
    EXPECT_LE(n - last, 1u);
    last = n;
    const uint32_t of_day = static_cast<uint32_t>((clock.start_tick_of_day() + n) % ticks_per_day);
    const double real = 86399.0 + ms / 1000.0;
    const double in_day = real >= 86400.0 ? real - 86400.0 : real;
    EXPECT_EQ(of_day, ticks_at_day_seconds(in_day) % ticks_per_day) << ms;
  }
  for (uint64_t n : {1ull, 17ull, 18ull, 19ull, 40ull}) {
    EXPECT_EQ(clock.ticks_at(clock.start_of(n)), n);
    EXPECT_EQ(clock.ticks_at(clock.start_of(n) - microseconds(5)), n - 1);
  }
}

TEST(TickClock, TheLocalTimeOfDayIsWithinADay) {
  const double s = local_day_seconds();
  EXPECT_GE(s, 0.0);
  EXPECT_LT(s, 86401.0);  // a leap second may show as 60
}
