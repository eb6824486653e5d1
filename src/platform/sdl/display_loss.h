// A lost connection to the X display (the server gone, or the window killed
// from outside): Xlib would end the program at once, the record lost.
#pragma once

// From then on the game ends as closing the window does, without a display:
// the record kept, the farewell on stdout, exit status status_display_lost.
// Call once the X11 connection is open.
void leave_quietly_if_display_lost();
// True once the connection is lost: nothing may touch SDL from then on, which
// would only call into the lost connection again.
bool display_is_lost();
