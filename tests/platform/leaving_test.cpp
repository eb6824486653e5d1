/*
 * Checks when a held quit falls due and when the farewell stays up for a player. Moments are
 * passed in as offsets from t0, so the one-second wait is tested to the millisecond without
 * sleeping.
 */
#include "platform/leaving.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using std::chrono::milliseconds;
const Leaving::Clock::time_point t0{};
}  // namespace

// The quit the gate holds is made a second after it took it, never before,
// and only while it still holds one.
TEST(Leaving, AQuitHeldTooLongIsMade) {
  Leaving leaving;
  leaving.ask(true, t0 + milliseconds(5000));
  EXPECT_FALSE(leaving.overdue(true, t0 + milliseconds(5999)));
  EXPECT_TRUE(leaving.overdue(true, t0 + milliseconds(6000)));
  EXPECT_FALSE(leaving.overdue(false, t0 + milliseconds(6000))) << "made already";
  // A later ask made with false must not restart the count: measured from 5900, only 100 ms would
  // have passed at 6000 and the quit would not yet be due.
  leaving.ask(false, t0 + milliseconds(5900));
  EXPECT_TRUE(leaving.overdue(true, t0 + milliseconds(6000))) << "counted from the gate's taking";
}

TEST(Leaving, TheFarewellWaitsOnlyForAPlayerStillThere) {
  struct Case {
    std::string what;
    int status;
    bool wanted, played_after_replay, text_screen, asked;
    bool hold;
  };
  // The error and text-screen rows each differ from the first row in one input, so a failure
  // points at one condition.
  const std::vector<Case> cases{
      {"started from a launcher", 0, true, false, true, false, true},
      {"played on after a replay", 0, false, true, true, false, true},
      {"neither", 0, false, false, true, false, false},
      {"closed the window", 0, true, true, true, true, false},
      {"an error", 1, true, false, true, false, false},
      {"not the text screen", 0, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    Leaving leaving;
    if (c.asked) leaving.ask(true, t0);
    EXPECT_EQ(leaving.hold_farewell(c.status, c.wanted, c.played_after_replay, c.text_screen),
              c.hold)
        << c.what;
  }
}
