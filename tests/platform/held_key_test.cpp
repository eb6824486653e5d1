/*
 * Checks when a held key starts repeating, using time points handed to press and repeat_at instead
 * of the real clock, so nothing sleeps and the limits can be tested to the millisecond.
 */
#include "platform/held_key.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;
constexpr Keystroke up{0, 72}, down{0, 80};

}  // namespace

TEST(HeldKey, RepeatsAfterThePauseUntilLetGo) {
  const HeldKey::Clock::time_point t0{};
  struct Case {
    std::string what;
    std::vector<Keystroke> released;
    milliseconds at;
    std::optional<Keystroke> repeat;
  };
  // The pause includes its end: 399 ms gives nothing, 400 ms already repeats.
  const std::vector<Case> cases{
      {"within the pause", {}, milliseconds(399), std::nullopt},
      {"the pause over", {}, milliseconds(400), up},
      {"long held", {}, milliseconds(5000), up},
      {"let go", {up}, milliseconds(500), std::nullopt},
      {"another key let go", {down}, milliseconds(500), up},
  };
  for (const Case& c : cases) {
    HeldKey held;
    EXPECT_EQ(held.repeat_at(t0 + c.at), std::nullopt) << c.what << ": nothing held";
    held.press(up, t0);
    for (const Keystroke& k : c.released) held.release(k);
    EXPECT_EQ(held.repeat_at(t0 + c.at), c.repeat) << c.what;
  }
}

// A new direction takes over, and waits its own pause.
TEST(HeldKey, ANewKeyTakesOverAndWaitsItsOwnPause) {
  const HeldKey::Clock::time_point t0{};
  HeldKey held;
  held.press(up, t0);
  // The pause restarts from this press: 500 is only 200 ms after it, though 500 after the first,
  // and 700 is the full 400.
  held.press(down, t0 + milliseconds(300));
  EXPECT_EQ(held.repeat_at(t0 + milliseconds(500)), std::nullopt);
  EXPECT_EQ(held.repeat_at(t0 + milliseconds(700)), down);
  // Letting go of the replaced key must not stop the newer one. Asking again at 700 also shows
  // that a query does not use up the repeat.
  held.release(up);
  EXPECT_EQ(held.repeat_at(t0 + milliseconds(700)), down);
  held.release_all();
  EXPECT_EQ(held.repeat_at(t0 + milliseconds(700)), std::nullopt);
}
