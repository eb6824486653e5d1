// The command line: no arguments plays in a window; --headless --replay runs a
// key script on the virtual clock.
#pragma once

int run_command_line(int argc, char** argv);
