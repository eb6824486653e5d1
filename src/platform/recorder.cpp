/*
 * Writes a key script while the keys arrive: open puts the header first, then each key, quit or
 * comment becomes one line through write_line. Every line is flushed at once, so a run that dies
 * keeps what it recorded. With no file open these calls write nothing.
 */
#include "platform/recorder.h"

#include "platform/key_script.h"

KeyRecorder::~KeyRecorder() {
  close();
}

bool KeyRecorder::open(const std::string& path, uint32_t start_tick_of_day, std::string& error) {
  close();
  out_ = std::fopen(path.c_str(), "w");
  if (out_ == nullptr) {
    error = "cannot write key script '" + path + "'";
    return false;
  }
  const std::string header = key_script_header(start_tick_of_day);
  std::fputs(header.c_str(), out_);
  std::fflush(out_);
  return true;
}

void KeyRecorder::write_line(const std::string& line) {
  if (out_ == nullptr) return;
  std::fputs(line.c_str(), out_);
  std::fputc('\n', out_);
  std::fflush(out_);
}

void KeyRecorder::key_arrived(uint64_t tick, std::optional<Keystroke> key) {
  // No key is written as Shift: tick 120 gives "120 Shift".
  write_line(std::to_string(tick) + " " + (key ? key_name(*key) : "Shift"));
}

void KeyRecorder::quit(uint64_t tick) {
  write_line(std::to_string(tick) + " Quit");
}

void KeyRecorder::comment(const std::string& text) {
  write_line("# " + text);
}

void KeyRecorder::close() {
  if (out_ != nullptr) std::fclose(out_);
  out_ = nullptr;
}
