// The normal end, the run-time error report, and leaving on request.
#include "platform/program.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/internal.h"
#include "platform/keyboard.h"
#include "platform/program_clock.h"
#include "platform/screen.h"
#include "platform/text.h"

namespace {
QuitHandler quit_handler = nullptr;
EndHandler end_handler = nullptr;
bool reporting_error = false;
bool quitting = false;
std::string fatal_message;
std::vector<std::string> failed_outputs;

// The text screen stays in the terminal: its rows up to the last one in use.
// With standard output closed there is nothing to show it on.
void print_text_screen() {
  if (::fcntl(STDOUT_FILENO, F_GETFD) < 0) return;
  int last = -1;
  std::string rows[text_rows];
  for (int r = 0; r < text_rows; ++r) {
    std::string& row = rows[r];
    row.assign(&screen.text_chars[static_cast<size_t>(r * text_mode_columns)], text_mode_columns);
    for (char& c : row)
      if (c == '\0') c = ' ';
    row.erase(row.find_last_not_of(' ') + 1);
    if (!row.empty()) last = r;
  }
  for (int r = 0; r <= last; ++r) std::printf("%s\n", rows[r].c_str());
  std::fflush(stdout);
}
}  // namespace

const std::string& last_fatal_message() {
  return fatal_message;
}

void report_output_failure(const std::string& message) {
  for (const std::string& told : failed_outputs)
    if (told == message) return;
  failed_outputs.push_back(message);
  std::fprintf(stderr, "flumberdash: %s\n", message.c_str());
}

int final_status(int status) {
  return status == 0 && !failed_outputs.empty() ? status_output_failed : status;
}

void reset_program_state() {
  failed_outputs.clear();
  quit_handler = nullptr;
  reporting_error = false;
  quitting = false;
  fatal_message.clear();
}

void set_quit_handler(QuitHandler handler) {
  quit_handler = handler;
}

void set_end_handler(EndHandler handler) {
  end_handler = handler;
}

void leave_program(int status) {
  reset_file_state();
  if (screen.display_mode == DisplayMode::text) print_text_screen();
  finish_clock(status);
  if (end_handler != nullptr) end_handler(status);
  throw ProgramEnd{status};
}

void end_program() {
  close_all_files();
  // The program was started from the text mode; the farewell leaves it there.
  if (screen.display_mode != DisplayMode::text) set_text_mode();
  leave_program(0);
}

void fatal_error(std::string_view message) {
  if (reporting_error) leave_program(1);  // an error while reporting one
  reporting_error = true;
  fatal_message = std::string(message);
  // The screen keeps the game's own words; stderr also names the file at fault.
  const std::string file = file_in_question();
  std::fprintf(stderr, "flumberdash: %s%s%s\n", fatal_message.c_str(), file.empty() ? "" : ": ",
               file.c_str());
  if (screen.display_mode != DisplayMode::hires) {
    if (screen.cursor_column != 1) print_text("", Ending::line_end);
    print_text(message, Ending::line_end);
    print_text("", Ending::line_end);
    print_text("Hit any key to return to system", Ending::none);
  }
  key_buffer.clear();
  while (poll_key().empty()) {
  }
  close_all_files();
  if (screen.display_mode != DisplayMode::text) set_text_mode();
  leave_program(1);
}

void quit_requested() {
  if (reporting_error || quitting || quit_handler == nullptr)
    leave_program(reporting_error ? 1 : 0);
  quitting = true;
  quit_handler();
  leave_program(0);
}
