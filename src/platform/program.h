// The two ways the program ends.
#pragma once
#include <string>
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

// Exit statuses besides 0, 1 (a run-time error) and 2 (a bad command line).
// A run that went as it should but could not write an output it was asked
// for (a trace, a screenshot, the recording, the movie):
constexpr int status_output_failed = 3;
// The connection to the display was lost (the X server went away, or the
// window was killed from outside); the game ended as closing the window ends
// it, the record kept and the farewell printed.
constexpr int status_display_lost = 4;

// Says on stderr in one line which output failed and why (each failure once);
// the program plays on and ends with status_output_failed where it would have
// ended with 0.
void report_output_failure(const std::string& message);
// The status the program ends with, failed outputs counted.
int final_status(int status);
