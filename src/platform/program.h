// The two ways the program ends.
#pragma once
#include <string_view>

// Thrown to unwind to main with the exit status; nothing else catches it.
struct ProgramEnd {
  int status;
};

// Closes files, leaves the display as it is (the text mode after the farewell), exit 0.
[[noreturn]] void end_program();

// The run-time error report: message, "Hit any key to return to system", a fresh
// key, then the end with exit status 1. The message goes to stderr too.
[[noreturn]] void fatal_error(std::string_view message);

// What the window's close button and the end of a headless run call: the shell
// decides how to leave (update the record, say farewell).
using QuitHandler = void (*)();
void set_quit_handler(QuitHandler handler);
