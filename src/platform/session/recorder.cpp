#include "platform/session/recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/output_file.h"
#include "platform/program.h"
#include "platform/session/key_script.h"

KeyRecorder::~KeyRecorder() {
  close();
}

bool KeyRecorder::open(const std::string& path, uint32_t start_tick_of_day, bool replace,
                       std::string& error) {
  close();
  path_ = path;
  error = "cannot write key script '" + path + "': ";
  if (path.empty()) {
    error += "no file name";
    return false;
  }
  // The header goes in first, then the file in place: exclusive unless asked,
  // so a file that appeared since the command line was read is not replaced
  // either. From then on each line is written in place, so a program killed
  // mid-run loses nothing.
  OutputFile file;
  std::string why;
  std::FILE* out = begin_output(file, path, why) ? ::fdopen(file.fd, "w") : nullptr;
  if (out != nullptr) file.fd = -1;
  const std::string header = key_script_header(start_tick_of_day);
  const bool written =
      out != nullptr && std::fputs(header.c_str(), out) >= 0 && std::fflush(out) == 0;
  if (!written && why.empty()) why = std::strerror(errno);
  if (written && place_output(file, replace ? Existing::replace : Existing::keep, why)) {
    out_ = out;
    return true;
  }
  if (out != nullptr) std::fclose(out);
  abandon_output(file);
  error += why;
  return false;
}

void KeyRecorder::fail() {
  report_output_failure("cannot write key script '" + path_ + "': " + std::strerror(errno));
  std::fclose(out_);
  out_ = nullptr;
}

void KeyRecorder::write_line(const std::string& line) {
  if (out_ == nullptr) return;
  if (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF || std::fflush(out_) != 0)
    fail();
}

void KeyRecorder::key_arrived(uint64_t tick, std::optional<Keystroke> key) {
  write_line(key_script_line(tick, key));
}

void KeyRecorder::quit(uint64_t tick) {
  write_line(key_script_quit_line(tick));
}

void KeyRecorder::comment(const std::string& text) {
  write_line("# " + text);
}

void KeyRecorder::close() {
  if (out_ != nullptr && std::fclose(out_) != 0)
    report_output_failure("cannot write key script '" + path_ + "': " + std::strerror(errno));
  out_ = nullptr;
}
