/*
 * Runs the real program against an X server of its own and watches it from outside.
 * WindowRig::launch starts the program on the display an Xvfb object obtained, and start goes on
 * to find its window and give it the keyboard. Keys and window searches go through shell command
 * lines to xdotool; progress is learnt by polling with wait_for, which looks at window ids or at
 * files the program writes.
 */
#include "window/xvfb_support.h"

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');)
    if (!dir.empty() && ::access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
  return false;
}

Xvfb::Xvfb(const fs::path& dir) {
  int fds[2];
  if (::pipe(fds) != 0) return;
  server_ = std::make_unique<Process>(
      std::vector<std::string>{"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24",
                               "-nolisten", "tcp"},
      dir, environment_with({}), dir / "xvfb.out", dir / "xvfb.err", fds[1]);
  ::close(fds[1]);
  // The server reports its number here, so 99 makes the display ":99". The write end had to be
  // closed in this process first: while a copy stays open, a server that dies early cannot bring
  // the pipe to its end.
  const std::string number = read_line_within(fds[0], std::chrono::seconds(15));
  ::close(fds[0]);
  if (!number.empty()) display = ":" + number;
}

bool Xvfb::stop() {
  if (!server_ || !server_->started()) return false;
  server_->signal(SIGKILL);
  return server_->wait(std::chrono::seconds(10)) != -1;
}

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string run_on_display(const std::string& display, const std::string& command) {
  // The shell reads the command as written, so callers quote what it must not expand, as
  // game_window does with its pattern. Errors are dropped: a failed or timed-out command shows
  // only as missing output.
  const std::string line = "DISPLAY=" + display + " timeout 20 " + command + " 2>/dev/null";
  std::string out;
  if (FILE* p = ::popen(line.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, p) != nullptr) out += buffer;
    ::pclose(p);
  }
  return out;
}

std::string xdotool(const std::string& display, const std::string& args) {
  return run_on_display(display, "xdotool " + args);
}

// A search that meets a window being destroyed (the last run's, as its
// connection closes) ends with an X error and finds nothing: it is asked again.
std::string game_window(const std::string& display) {
  std::string id;
  // The limit is looked at between tries, and one try can itself block for 20 seconds under
  // timeout, so the whole wait may last nearly 40.
  wait_for(
      [&] {
        id = xdotool(display, "search --sync --name '^Flumberdash$'");
        return !id.empty();
      },
      std::chrono::seconds(20));
  return id.substr(0, id.find('\n'));
}

bool focus_game_window(const std::string& display) {
  const std::string id = game_window(display);
  if (id.empty()) return false;
  xdotool(display, "windowfocus --sync " + id);
  return true;
}

void press(const std::string& display, const std::string& keys, std::chrono::milliseconds then) {
  xdotool(display, "key --delay 120 " + keys);
  std::this_thread::sleep_for(then);
}

bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so it runs at least once even with a limit of 0.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

namespace {

size_t enters_in(const fs::path& recording) {
  const std::string keys = read_file(recording);
  size_t count = 0;
  // The newline is part of the match, so a line still being written does not count yet. A
  // recording that does not exist reads as empty and counts 0.
  for (size_t at = keys.find(" Enter\n"); at != std::string::npos;
       at = keys.find(" Enter\n", at + 1))
    ++count;
  return count;
}

bool game_started_in(const fs::path& games) {
  std::error_code e;
  for (fs::directory_iterator kept(games, e), end; !e && kept != end; kept.increment(e))
    if (read_file(kept->path()).find("\n# game started: ") != std::string::npos) return true;
  return false;
}

}  // namespace

bool start_a_game(const std::string& display, const fs::path& recording, const fs::path& games) {
  using namespace std::chrono_literals;
  for (size_t enters = 1; enters <= 5; ++enters) {
    xdotool(display, "key Return");
    // The count covers the whole recording, so it must hold no Enter from before: the second press
    // waits for two in all.
    if (!wait_for([&] { return enters_in(recording) >= enters; }, 10s)) return false;
    if (wait_for([&] { return game_started_in(games); }, 500ms)) return true;
  }
  return false;
}

namespace {

std::vector<std::string> window_command(std::vector<std::string> args) {
  args.insert(args.begin(), FLUMB_BINARY);
  return args;
}

std::vector<std::string> window_environment(const Xvfb& x, EnvironmentChanges more) {
  more.insert(more.begin(), {{"DISPLAY", x.display}, {"WAYLAND_DISPLAY", ""}});
  return environment_with(more);
}

}  // namespace

// Members are built in the order declared, so the folder is there before the server writes into
// it. They are destroyed in reverse: the program, then its display, then the folder.
WindowRig::WindowRig(bool with_data) : dir(with_data), x(dir.path()) {}

::testing::AssertionResult WindowRig::launch(std::vector<std::string> args,
                                             EnvironmentChanges more) {
  if (x.display.empty())
    return ::testing::AssertionFailure() << "no X server: " << read_file(dir / "xvfb.err");
  game.emplace(window_command(std::move(args)), dir.path(), window_environment(x, std::move(more)),
               dir / "out.txt", dir / "err.txt");
  if (!game->started()) return ::testing::AssertionFailure() << "the program did not start";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult WindowRig::start(std::vector<std::string> args,
                                            EnvironmentChanges more) {
  if (::testing::AssertionResult launched = launch(std::move(args), std::move(more)); !launched)
    return launched;
  if (!focus_game_window(x.display))
    return ::testing::AssertionFailure() << "no window came: " << read_file(dir / "err.txt");
  return ::testing::AssertionSuccess();
}
