// The two ways the program ends.
#pragma once
#include <string_view>

// Thrown to unwind to main with the exit status; nothing else catches it.
struct ProgramEnd {
  int status;
};

// Called at the very end, once the backend has finished, in place of throwing
// ProgramEnd; it does not return. For a build that catches no exceptions (the
// page's, which is smaller without them).
using EndHandler = void (*)(int status);
void set_end_handler(EndHandler handler);

// Closes files, leaves the display as it is (the text mode after the farewell), exit 0.
[[noreturn]] void end_program();

// The run-time error report: message, "Hit any key to return to system", a fresh
// key, then the end with exit status 1. The message goes to stderr too.
[[noreturn]] void fatal_error(std::string_view message);

// What the window's close button and the end of a headless run call: the shell
// decides how to leave (update the record, say farewell).
using QuitHandler = void (*)();
void set_quit_handler(QuitHandler handler);
