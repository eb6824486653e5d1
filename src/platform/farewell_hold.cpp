/*
 * Tests before showing, so a signal already pending skips both calls.
 */
#include "platform/farewell_hold.h"

void hold_farewell(const std::function<void()>& show,
                   const std::function<void(FarewellHold&)>& wait) {
  FarewellHold hold;
  while (!hold.over()) {
    show();
    wait(hold);
  }
}
