// The picture straight to the X server in strips: no shared memory segment
// the size of the window, and no round trip a frame (SDL's surface waits for
// the server after every update), so a frame costs no extra wake. The strips
// go through a small segment of shared memory where the server can read one.
#pragma once
#include <SDL.h>

#include <memory>

#include "platform/sdl/picture_sink.h"

// Null when the window is not on X11 or its visual is not 24-bit xRGB. The
// pixels go through the socket when the server cannot share memory, or
// without `shared_memory`; `shared` says which it is.
std::unique_ptr<PictureSink> make_x_sink(SDL_Window* window, bool shared_memory = true,
                                         bool* shared = nullptr);
