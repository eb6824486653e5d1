// State the platform's own files share; nothing outside src/platform includes it.
#pragma once
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "platform/backend.h"

// A keystroke waiting in the key buffer. A key that was waiting when a pause was
// cut short is recorded at the tick of the cut, so that a replay cuts it too.
struct BufferedKey {
  Keystroke key;
  std::optional<uint64_t> record_tick;
};

extern std::deque<BufferedKey> key_buffer;
extern KeyObserver* key_observer;

// Ends the run: files closed, the text screen to stdout, the backend told.
[[noreturn]] void leave_program(int status);

// "NAME in FOLDER" for the file open, or failing to open, as file number 1
// (the home folder shown as ~); empty when there is none.
std::string file_in_question();

void reset_keyboard_state();
void reset_file_state();
void reset_program_state();
