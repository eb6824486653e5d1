// Entry point: the command line chooses the backend, then the game runs.
#include <cstdio>
#include <new>

#include "app/cli.h"

// Inside the game running out of memory is its own run-time error; anywhere
// else (setting up, leaving) it is still one line, never an abort.
int main(int argc, char** argv) {
  try {
    return run_command_line(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("flumberdash: out of memory\n", stderr);
    return 1;
  }
}
