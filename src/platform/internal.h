// State the platform's own files share; nothing outside src/platform includes it.
#pragma once
#include <deque>

#include "platform/backend.h"

// The keystrokes the gate delivered and the program has not taken yet.
extern std::deque<Keystroke> key_buffer;

// Ends the run: files closed, the text screen to stdout, the backend told.
[[noreturn]] void leave_program(int status);

// "NAME in FOLDER" for the file open, or failing to open, as file number 1
// (the home folder shown as ~); empty when there is none.
std::string file_in_question();

void reset_keyboard_state();
void reset_file_state();
void reset_program_state();
