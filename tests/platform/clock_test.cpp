// The clock's steps, the busy-wait rules that move the virtual clock, the pause.
#include <gtest/gtest.h>

#include "platform/keyboard.h"
#include "platform/random.h"
#include "support/test_support.h"

TEST(Clock, ReadingsStepByFiveOrSixHundredths) {
  for (uint32_t n = 0; n < 2000; ++n) {
    const uint32_t step = hundredths_at_tick(n + 1) - hundredths_at_tick(n);
    ASSERT_TRUE(step == 5 || step == 6) << n;
  }
  EXPECT_LT(hundredths_at_tick(ticks_per_day - 1), 8640000u);
}

TEST(Clock, SecondsAreTheHundredthsInBinary32) {
  TestBackend& b = start_test_platform();
  b.set_start_tick(1000);
  EXPECT_EQ(seconds_since_midnight(), static_cast<float>(hundredths_at_tick(1000)) / 100.0f);
}

TEST(Clock, RepeatedReadsOfOneTickMoveTheVirtualClock) {
  TestBackend& b = start_test_platform();
  const float t0 = seconds_since_midnight();
  EXPECT_EQ(b.elapsed(), 0u);
  const float t1 = seconds_since_midnight();  // a busy wait: the clock moves on
  EXPECT_EQ(b.elapsed(), 1u);
  EXPECT_GT(t1, t0 + 0.01f);
  random_unit();  // work between reads: no move
  seconds_since_midnight();
  EXPECT_EQ(b.elapsed(), 1u);
  EXPECT_TRUE(poll_key().empty());  // empty polls between reads keep it a busy wait
  seconds_since_midnight();
  EXPECT_EQ(b.elapsed(), 2u);
}

TEST(Clock, RepeatedEmptyPollsMoveTheVirtualClock) {
  TestBackend& b = start_test_platform();
  b.key_at(3, char_key('x'));
  EXPECT_EQ(poll_key(), "");
  EXPECT_EQ(b.elapsed(), 0u);
  EXPECT_EQ(poll_key(), "");
  EXPECT_EQ(poll_key(), "");
  EXPECT_EQ(poll_key(), "x");  // arrived as the third empty poll moved the clock to tick 3
  EXPECT_EQ(b.elapsed(), 3u);
}

TEST(Clock, WaitPastMidnightEndsAtTheFirstReadingBelowTheStart) {
  TestBackend& b = start_test_platform();
  b.set_start_tick(ticks_per_day - 1);
  const float t0 = seconds_since_midnight();
  const float t1 = seconds_since_midnight();
  EXPECT_LT(t1, t0);
  EXPECT_EQ(t1, 0.0f);
  EXPECT_EQ(b.elapsed(), 1u);
}

TEST(Keyboard, KeysComeOutOldestFirstInTheirTextForms) {
  start_test_platform();
  deliver_key(char_key('/'));
  deliver_key(ext_key(scan_right));
  deliver_key(char_key('\r'));
  EXPECT_EQ(poll_key(), "/");
  EXPECT_EQ(poll_key(), std::string("\0M", 2));
  EXPECT_EQ(poll_key(), "\r");
  EXPECT_EQ(poll_key(), "");
}

TEST(Pause, LastsItsTicksAndOnlyANewKeyCutsIt) {
  TestBackend& b = start_test_platform();
  deliver_key(char_key('a'));  // waiting before the pause: does not cut it
  sleep_or_key(4);
  EXPECT_EQ(b.elapsed(), 73u);
  b.key_at(80, char_key('b'));
  sleep_or_key(4);
  EXPECT_EQ(b.elapsed(), 80u);
  EXPECT_EQ(poll_key(), "a");
  EXPECT_EQ(poll_key(), "b");  // the key that cut it stays for the next poll
}

TEST(Random, FirstDrawsFromTheStartState) {
  start_test_platform();
  EXPECT_FLOAT_EQ(random_unit(), 0.7055475f);
  EXPECT_FLOAT_EQ(random_unit(), 0.5334240f);
  EXPECT_FLOAT_EQ(random_unit(), 0.5795186f);
}

TEST(Random, DrawsAreMultiplesOfTwoToTheMinus24) {
  start_test_platform();
  bool seen[300] = {};
  for (int i = 0; i < 200000; ++i) {
    const float r = random_unit();
    ASSERT_EQ(r * 16777216.0f, static_cast<float>(random_state()));
    seen[static_cast<int>(r * 300.0f)] = true;
  }
  for (bool s : seen) EXPECT_TRUE(s);
}

TEST(Random, SeedSetsBitsEightTo23FromTheDoubleOfTheValue) {
  start_test_platform();
  // 1.0 as a double is 0x3FF00000_00000000: halves 0x3FF0 and 0x0000.
  seed_random(1.0f);
  EXPECT_EQ(random_state(), (0x3FF0u << 8) | (327680u & 0xFFu));
  set_random_state(0xABCDEF);
  seed_random(0.0f);
  EXPECT_EQ(random_state(), 0xEFu);
  // 43200.5 s: 0x40E51810_00000000.
  set_random_state(0);
  seed_random(43200.5f);
  EXPECT_EQ(random_state(), (0x40E5u ^ 0x1810u) << 8);
}
