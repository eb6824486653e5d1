#include "platform/farewell_hold.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {
using Waits = std::vector<std::vector<FarewellInput>>;
using enum FarewellInput;

// The waits a hold took before it ended, each handing it what `waits` says
// came (nothing once they run out, up to a bound); a signal comes in the
// wait `signal_in`.
int waits_held(const Waits& waits, int signal_in = -1) {
  int shows = 0, taken = 0;
  hold_farewell([&] { ++shows; },
                [&](FarewellHold& hold) {
                  EXPECT_EQ(shows, taken + 1) << "each wait after a show";
                  if (taken == signal_in) std::raise(SIGTERM);
                  if (static_cast<size_t>(taken) < waits.size())
                    for (const FarewellInput input : waits[static_cast<size_t>(taken)])
                      hold.take(input);
                  if (++taken == 50) hold.take(closed);  // held for good: the test ends it
                });
  return taken;
}

}  // namespace

TEST(FarewellHold, APlayerLetsItGoAndAHeldKeyDoesNot) {
  struct Case {
    std::string what;
    Waits waits;
    int held;
  };
  const std::vector<Case> cases{
      {"a key", {{key_pressed}}, 1},
      {"a click", {{clicked}}, 1},
      {"a button", {{button_pressed}}, 1},
      {"the window closed", {{closed}}, 1},
      {"nothing for a while, then a key", {{}, {}, {key_pressed}}, 3},
      {"the last key held down", {{key_repeated}, {key_repeated}, {key_repeated, key_pressed}}, 3},
      {"only held", {{key_repeated}, {key_repeated}}, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(waits_held(c.waits), c.held);
  }
}

// A signal ends it at the wait it came in, and stays for the program to take.
TEST(FarewellHold, ASignalEndsIt) {
  const QuitSignals held;
  EXPECT_EQ(waits_held({}, 2), 3);
  EXPECT_TRUE(QuitSignals::take());
}
