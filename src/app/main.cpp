// Entry point: the command line chooses the backend, then the game runs.
#include "app/cli.h"

int main(int argc, char** argv) {
  return run_command_line(argc, argv);
}
