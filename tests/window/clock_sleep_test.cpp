// A sleep to a moment: a signal ends it at once, and a clock that cannot be
// slept on is slept on for the span left instead of not at all.
#include "platform/sdl/clock_sleep.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

namespace {

// What the fake system calls answer, and what they were asked.
int absolute_answer = 0, relative_answer = 0;
std::vector<timespec> relative_spans;
int absolute_calls = 0;

int fake_until(const timespec&) {
  ++absolute_calls;
  return absolute_answer;
}
int fake_for(const timespec& span) {
  relative_spans.push_back(span);
  return relative_answer;
}

}  // namespace

TEST(ClockSleep, ASignalEndsItAndAFailingClockFallsBackToARelativeSleep) {
  struct Case {
    const char* what;
    int absolute, relative;
    bool in_the_past;
    bool completed;
    size_t relative_calls;
  };
  const Case cases[] = {
      {"slept", 0, 0, false, true, 0},
      {"a signal", EINTR, 0, false, false, 0},
      {"the clock refused", EINVAL, 0, false, true, 1},
      {"the clock refused, then a signal", EINVAL, EINTR, false, false, 1},
      {"the clock refused, the relative sleep too", ENOSYS, EINVAL, false, true, 1},
      {"the clock refused, the moment passed", EPERM, 0, true, true, 0},
  };
  const SleepCalls fake{fake_until, fake_for};
  for (const Case& c : cases) {
    absolute_answer = c.absolute;
    relative_answer = c.relative;
    relative_spans.clear();
    absolute_calls = 0;
    const auto now = std::chrono::steady_clock::now();
    const auto when =
        c.in_the_past ? now - std::chrono::seconds(1) : now + std::chrono::seconds(30);
    EXPECT_EQ(sleep_until(when, fake), c.completed) << c.what;
    EXPECT_EQ(absolute_calls, 1) << c.what;
    ASSERT_EQ(relative_spans.size(), c.relative_calls) << c.what;
    for (const timespec& span : relative_spans) {
      // The span left: not more than asked, and not nothing.
      EXPECT_GT(span.tv_sec * 1000000000LL + span.tv_nsec, 0) << c.what;
      EXPECT_LE(span.tv_sec, 30) << c.what;
      EXPECT_LT(span.tv_nsec, 1000000000L) << c.what;
    }
  }
}

TEST(ClockSleep, TheSystemSleepReachesTheMoment) {
  const auto when = std::chrono::steady_clock::now() + std::chrono::milliseconds(2);
  EXPECT_TRUE(sleep_until(when));
  EXPECT_GE(std::chrono::steady_clock::now(), when);
}
