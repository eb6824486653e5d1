// What an X11 window shows, read back from the server.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

// The window's pixels as 0x00RRGGBB, row by row; empty when it is not on X11.
std::vector<uint32_t> read_x_window(SDL_Window* window, int width, int height);

// Another client sends the window an event; true once it waits on the window's
// own connection, unread.
bool send_event_from_another_client(SDL_Window* window);

// Until the window's connection has something to read on its socket (a few
// seconds at most); false when nothing came.
bool wait_for_x_socket(SDL_Window* window);
