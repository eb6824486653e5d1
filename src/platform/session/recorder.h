// Recording: the keys of a session written as a key script while it runs, each
// line flushed at once, so that a window closed or a program killed loses
// nothing. `--headless --replay` of the file plays the same game.
#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/backend.h"

class KeyRecorder {
 public:
  KeyRecorder() = default;
  ~KeyRecorder();
  KeyRecorder(const KeyRecorder&) = delete;
  KeyRecorder& operator=(const KeyRecorder&) = delete;

  // Creates the file (replacing one already there only when asked) and writes
  // the header. False, with a one-line reason, if it cannot be written.
  bool open(const std::string& path, uint32_t start_tick_of_day, bool replace, std::string& error);
  bool is_open() const { return out_ != nullptr; }
  // "T NAME" for a key that reached the key buffer at tick T, "T Shift" for a
  // lone modifier (nullopt). A line that cannot be written is said once on
  // stderr (the program's exit status says so too), and the recording stops.
  void key_arrived(uint64_t tick, std::optional<Keystroke> key);
  // "T Quit": the session ended at tick T.
  void quit(uint64_t tick);
  // A "# ..." line, for what a replay needs to know but does not play.
  void comment(const std::string& text);
  void close();

 private:
  void write_line(const std::string& line);
  void fail();
  std::FILE* out_ = nullptr;
  std::string path_;
};
