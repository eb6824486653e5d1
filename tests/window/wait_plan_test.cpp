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

TEST(WaitPlan, ALookAsksTheDisplayOnlyWhatTheLastSleepLeftUnknown) {
  struct Case {
    bool written, queue_held;
    SocketSeen seen;
    LookStep step;
  };
  const Case cases[] = {
      // The sleep ran its span on the socket: nothing came.
      {false, false, SocketSeen::quiet, LookStep::none},
      // A poll first: cheaper than Xlib's read, which it spares when nothing came.
      {false, false, SocketSeen::unknown, LookStep::poll_first},
      // The socket woke the sleep: Xlib reads without a poll first.
      {false, false, SocketSeen::readable, LookStep::read},
      // XCB may have read what came as it wrote, where no poll sees it.
      {true, false, SocketSeen::quiet, LookStep::read},
      {true, false, SocketSeen::unknown, LookStep::read},
      // Events in Xlib's queue are taken whatever the socket says.
      {false, true, SocketSeen::quiet, LookStep::read},
      {false, true, SocketSeen::unknown, LookStep::read},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan_look(c.written, c.queue_held, c.seen), c.step)
        << "written " << c.written << " held " << c.queue_held << " seen "
        << static_cast<int>(c.seen);
}

TEST(WaitPlan, ATickSleepsOnTheSocketOnlyWhereTheSocketTellsAll) {
  struct Case {
    bool written, queue_held;
    TickSleep sleep;
  };
  const Case cases[] = {
      {false, false, TickSleep::on_socket},
      {true, false, TickSleep::on_clock},
      {false, true, TickSleep::on_clock},
      {true, true, TickSleep::on_clock},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plan_tick_sleep(c.written, c.queue_held), c.sleep)
        << "written " << c.written << " held " << c.queue_held;
}

TEST(WaitPlan, SdlPumpsAsOftenAsItsOwnWorkNeeds) {
  struct Case {
    bool events_came, controller_support;
    milliseconds gap;
  };
  const Case cases[] = {
      // SDL tells a change of focus only at a pump 200 ms after it came.
      {true, false, milliseconds(1000)},
      {true, true, milliseconds(1000)},
      // It sees a controller plugged in only as it pumps.
      {false, true, milliseconds(1000)},
      // Else only the screensaver wants it, every 30 s.
      {false, false, milliseconds(10000)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pump_gap(c.events_came, c.controller_support), c.gap)
        << "events " << c.events_came << " controllers " << c.controller_support;
}
