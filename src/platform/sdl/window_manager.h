// Whether a window manager looks after the window. Without one (a bare X
// server), asking SDL for fullscreen changes nothing on the screen while SDL
// takes the window to be the display's size, so the picture is drawn cropped;
// the backend then makes the window cover the display itself.
#pragma once
#include <SDL.h>

// True on Wayland and on an X server with an EWMH window manager; false on X
// without one.
bool has_window_manager(SDL_Window* window);

// The place of the window's top left corner, frame and all: the kind of place
// a window manager puts a new window at, so that a place read here and given
// back at the next start is where the window comes back (SDL's own position is
// the picture's, a title bar lower).
void read_frame_position(SDL_Window* window, int& x, int& y);
