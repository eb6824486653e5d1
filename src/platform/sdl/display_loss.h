// A lost connection to the X display (the server gone, the window killed or
// destroyed from outside): Xlib would end the program at once, the record lost.
#pragma once

// From then on the game ends as closing the window does, without a display:
// the record kept, the farewell on stdout, exit status status_display_lost.
// An X protocol error the program did not ask for (its own window gone, as a
// rule) ends it so too. `quit` ends the game at once (it does not return).
// Call once the X11 connection is open.
void leave_quietly_if_display_lost(void (*quit)());
// True once the connection is lost: nothing may touch SDL from then on, which
// would only call into the lost connection again.
bool display_is_lost();
