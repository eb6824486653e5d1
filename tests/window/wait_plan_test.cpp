// The window's way to sleep, from what the display offers.
#include "platform/sdl/wait_plan.h"

#include <gtest/gtest.h>

using std::chrono::milliseconds;

TEST(WaitPlan, EachDisplaySleepsItsOwnWay) {
  struct Case {
    DisplayKind display;
    bool controller;
    WaitPlan plan;
  };
  const Case cases[] = {
      // A tick's wait sleeps on the clock alone and looks once, at the boundary.
      {DisplayKind::x11, false, {Sleeper::x_socket, true, false, milliseconds(500)}},
      // Buttons come only through SDL's pump: at every look, a tick apart at most.
      {DisplayKind::x11, true, {Sleeper::x_socket, false, true, milliseconds(55)}},
      // SDL's own wait pumps as it sleeps, for every other driver.
      {DisplayKind::other, false, {Sleeper::sdl, false, true, milliseconds(500)}},
      {DisplayKind::other, true, {Sleeper::sdl, false, true, milliseconds(500)}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan_waits(c.display, c.controller), c.plan)
        << static_cast<int>(c.display) << " controller " << c.controller;
}
