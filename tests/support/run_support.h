// Running the real program in a scratch directory, and reading its screenshots.
#pragma once
#include <sys/types.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// A fresh directory, removed afterwards; holds copies of the shipped data files
// when asked.
class ScratchDir {
 public:
  explicit ScratchDir(bool with_data = true);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;

 private:
  std::filesystem::path path_;
};

// Makes a fresh scratch directory the working directory for as long as it lives.
class InsideScratchDir {
 public:
  explicit InsideScratchDir(bool with_data = false);
  ~InsideScratchDir();
  const ScratchDir& dir() const { return dir_; }

 private:
  ScratchDir dir_;
  std::filesystem::path old_;
};

// A program started and left running; ended (SIGTERM, then SIGKILL) if still
// there when it goes. Its standard output and error go to files, or its
// output to `out_fd` (a pipe's end) when one is given.
// The first line a program writes to `fd` (without its newline), read as it
// comes; "" when the other end closes or nothing whole comes within `limit`.
std::string read_line_within(int fd, std::chrono::milliseconds limit);

class Process {
 public:
  Process(std::vector<std::string> args, const std::filesystem::path& dir,
          const std::vector<std::string>& env, const std::filesystem::path& out,
          const std::filesystem::path& err, int fd3 = -1, int out_fd = -1);
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int sig) const;
  // The exit status, or -1 if it did not end in time.
  int wait(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  std::vector<std::string> env_;
};

// This process's environment.
std::vector<std::string> current_environment();
// The same with some names set to new values and some removed (an empty value
// removes); XDG_CONFIG_HOME, XDG_STATE_HOME and XDG_PICTURES_DIR, unless named,
// scratch folders of this test program.
using EnvironmentChanges = std::vector<std::pair<std::string, std::string>>;
std::vector<std::string> environment_with(const EnvironmentChanges& changes);

// Names set in this process (an empty value unsets) for as long as it lives.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const EnvironmentChanges& changes);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> old_;
};

struct RunResult {
  int status = -1;
  std::string out, err;
};

// Runs the program in dir with these arguments (no shell), within a time limit.
// The player's own game folder is never seen: XDG_DATA_HOME names dir/.game-folder
// unless changes say otherwise.
RunResult run_flumberdash(const ScratchDir& dir, const std::vector<std::string>& args,
                          int time_limit_seconds = 120, const EnvironmentChanges& changes = {});
// Writes script (the lines after the header) to keys.txt and runs it headless.
RunResult run_script(const ScratchDir& dir, const std::string& script_lines,
                     const std::vector<std::string>& extra_args = {});

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> index;                   // palette index a pixel
  std::vector<std::array<uint8_t, 3>> palette;  // 8-bit RGB
  uint8_t at(int x, int y) const { return index[static_cast<size_t>(y * width + x)]; }
};
// Reads an 8-bit indexed PNG; fails the test if it cannot.
Picture read_png(const std::filesystem::path& path);

// An animated GIF as a viewer shows it: every frame drawn over the ones before.
struct MovieFrame {
  int delay = 0;    // hundredths of a second
  Picture picture;  // the whole canvas after this frame, with the frame's colours
};
// Reads a GIF with giflib; fails the test if it cannot.
std::vector<MovieFrame> read_gif(const std::filesystem::path& path);
