// The real program in a window on a private Xvfb display, typed at with xdotool.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/run_support.h"

bool on_path(const std::string& name);

// A private X server on a display number it picks itself; display stays empty
// when it could not start.
class Xvfb {
 public:
  explicit Xvfb(const std::filesystem::path& dir);
  std::string display;
  // Ends the server (by its process id), as a display that goes away; true when it ended.
  bool stop();

 private:
  std::unique_ptr<Process> server_;
};

std::string read_file(const std::filesystem::path& p);

// Runs a command with DISPLAY set (within a time limit); returns what it prints.
std::string run_on_display(const std::string& display, const std::string& command);
// Runs xdotool on the display; returns what it prints.
std::string xdotool(const std::string& display, const std::string& args);

// Waits for the game's window; its X id, or empty.
std::string game_window(const std::string& display);
// Waits for the game's window and gives it the keyboard.
bool focus_game_window(const std::string& display);

// Polls until `done`, for `limit` at most; true when it came.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit);

void press(const std::string& display, const std::string& keys, std::chrono::milliseconds then);

// Enter at the title, Enter again at the menu: a game of mode 1 starts. The
// program takes each Enter (the recording shows it) before the next is pressed,
// and one the menu's first tenth of a second loses is pressed again. True once
// the session kept in `games` notes the game's start.
bool start_a_game(const std::string& display, const std::filesystem::path& recording,
                  const std::filesystem::path& games);

// A window test's usual start: a scratch folder (with the game's data unless
// told otherwise), a private X server on it, and the program in a window
// there (X11 only), given the keyboard; its output in dir/out.txt and
// dir/err.txt.
struct WindowRig {
  explicit WindowRig(bool with_data = true);
  ScratchDir dir;
  Xvfb x;
  std::optional<Process> game;
  // Fails, saying why, when the server, the program or its window did not come.
  ::testing::AssertionResult start(std::vector<std::string> args, EnvironmentChanges more = {});
  // The program alone, in place of the one before (ended by then), for a run
  // that ends by itself or whose window the test looks for: fails, saying
  // why, when the server or the program did not come.
  ::testing::AssertionResult launch(std::vector<std::string> args, EnvironmentChanges more = {});
};

#define SKIP_WITHOUT(tool) \
  if (!on_path(tool)) GTEST_SKIP() << tool " is not installed"
