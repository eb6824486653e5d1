/*
 * Runs a program in a scratch directory with a chosen environment, collects its output, and
 * decodes PNG and GIF pictures into palette indexes. A key script goes through run_script to
 * run_flumberdash, which builds the child's environment, starts a Process, waits for it and reads
 * its two output files before deleting them. A start that fails, a time limit passed or a picture
 * that cannot be read is recorded as a test failure and the function still returns, so the calling
 * test goes on. The child's environment is a separate list; ScopedEnvironment alone changes this
 * process's own.
 */
#include "support/run_support.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {
// The process id in the name keeps apart test programs running at once, this counter the
// directories of one program; it is atomic so that two threads never get the same number.
std::atomic<int> scratch_counter{0};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace

ScratchDir::ScratchDir(bool with_data) {
  path_ = fs::temp_directory_path() /
          ("flumb-test-" + std::to_string(::getpid()) + "-" + std::to_string(scratch_counter++));
  // Process ids come round again, so a directory of this name may be left from an earlier run; it
  // goes first, and the test starts with an empty one.
  fs::remove_all(path_);
  fs::create_directories(path_);
  if (!with_data) return;
  for (const char* name : {"flumb.spr", "flumb.yah"}) {
    const fs::path source = fs::path(FLUMB_SOURCE_DIR) / "data" / name;
    if (fs::exists(source)) fs::copy_file(source, path_ / name);
  }
}

ScratchDir::~ScratchDir() {
  // With an error code remove_all reports a failure there instead of throwing, which would end the
  // program from a destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

InsideScratchDir::InsideScratchDir(bool with_data) : dir_(with_data), old_(fs::current_path()) {
  fs::current_path(dir_.path());
}

InsideScratchDir::~InsideScratchDir() {
  // Members are destroyed after this body, so the process has left the directory by the time dir_
  // removes it.
  fs::current_path(old_);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(path_ / name, std::ios::binary) << bytes;
}

std::string ScratchDir::read(const std::string& name) const {
  return slurp(path_ / name);
}

Process::Process(std::vector<std::string> args, const fs::path& dir,
                 const std::vector<std::string>& env, const fs::path& out, const fs::path& err,
                 int fd3, int out_fd) {
  // These arrays only point into the strings of args and env_, so those must neither change nor go
  // away before the spawn call returns.
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  env_ = env;
  for (std::string& e : env_) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // With a descriptor given, standard output goes there and the path in out is not used.
  if (out_fd >= 0)
    posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  else
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd3 >= 0) posix_spawn_file_actions_adddup2(&actions, fd3, 3);
  // File actions run in the order added: the output files are opened before the change of
  // directory, so a relative out or err is taken from the test's directory, not from dir.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  // The call returns an error number instead of setting errno. A pid_ of -1 marks a program that
  // is not running, which signal and the destructor leave alone.
  if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

// Reads a byte at a time so that what follows the newline stays in the descriptor for the next
// call. A timeout, the end of input and an error all give an empty string, as an empty line does,
// and a partial line is dropped.
std::string read_line_within(int fd, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  for (char c = 0;;) {
    // The time left is worked out anew for each byte, so a slow trickle cannot stretch the limit.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // The count is tested before poll because a negative timeout would make poll wait without end.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0 ||
        ::read(fd, &c, 1) != 1)
      return "";
    if (c == '\n') return line;
    line += c;
  }
}

Process::~Process() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);  // a chance to tidy up (Xvfb removes its lock file)
  // A program still running after 3 s is killed and then waited for, so that it does not stay
  // behind as a zombie.
  if (wait(std::chrono::seconds(3)) == -1) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
}

void Process::signal(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}

// Looks every 2 ms whether the child has ended. At the limit it returns -1 and keeps pid_, so the
// caller can still signal the program or wait again.
int Process::wait(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Once the child is reaped the system may give its number to another process; forgetting it
  // keeps the destructor from signalling a stranger.
  pid_ = -1;
  // Death by a signal is told as shells tell it: SIGKILL, 9, gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<std::string> current_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  return env;
}

std::vector<std::string> environment_with(const EnvironmentChanges& asked) {
  // The window keeps its settings in a folder of this test program's, never the player's ...
  static const ScratchDir config(false);
  // The defaults below are added only for names the caller did not mention. A name with an empty
  // value counts as mentioned, so a caller can also have the variable left out.
  EnvironmentChanges changes = asked;
  if (std::none_of(changes.begin(), changes.end(),
                   [](const auto& c) { return c.first == "XDG_CONFIG_HOME"; }))
    changes.emplace_back("XDG_CONFIG_HOME", config.path().string());
  // And what the window remembers, the kept games too.
  if (std::none_of(changes.begin(), changes.end(),
                   [](const auto& c) { return c.first == "XDG_STATE_HOME"; }))
    changes.emplace_back("XDG_STATE_HOME", (config / "state").string());
  // And F12's pictures too.
  if (std::none_of(changes.begin(), changes.end(),
                   [](const auto& c) { return c.first == "XDG_PICTURES_DIR"; }))
    changes.emplace_back("XDG_PICTURES_DIR", (config / "pictures").string());
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    bool changed = false;
    // Whole names are compared, and a changed variable's old entry is left out here, so the child
    // does not see both the old and the new value.
    for (const auto& c : changes) changed = changed || c.first == name;
    if (!changed) env.push_back(entry);
  }
  for (const auto& [name, value] : changes)
    if (!value.empty()) env.push_back(name + "=" + value);
  return env;
}

RunResult run_flumberdash(const ScratchDir& dir, const std::vector<std::string>& args,
                          int time_limit_seconds, const EnvironmentChanges& changes) {
  EnvironmentChanges all = changes;
  // The game folder lies inside the scratch directory, so two runs in one directory share it and
  // runs in different ones do not.
  if (std::none_of(all.begin(), all.end(),
                   [](const auto& c) { return c.first == "XDG_DATA_HOME"; }))
    all.emplace_back("XDG_DATA_HOME", (dir / ".game-folder").string());
  RunResult r;
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  std::vector<std::string> words{FLUMB_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  {
    // The inner block ends the Process before the output is read: after a timeout its destructor
    // reaps the killed program, and the files no longer grow.
    Process program(words, dir.path(), environment_with(all), out, err);
    if (!program.started()) {
      ADD_FAILURE() << "cannot start " << FLUMB_BINARY;
      return r;
    }
    r.status = program.wait(std::chrono::seconds(time_limit_seconds));
    if (r.status == -1) {
      program.signal(SIGKILL);
      ADD_FAILURE() << "flumberdash did not end within " << time_limit_seconds << " s";
    }
  }
  r.out = slurp(out);
  r.err = slurp(err);
  fs::remove(out);
  fs::remove(err);
  return r;
}

RunResult run_script(const ScratchDir& dir, const std::string& script_lines,
                     const std::vector<std::string>& extra_args) {
  // The script's name can be relative because the program is started in dir.
  dir.write("keys.txt", "flumberdash-keys 1\n" + script_lines);
  std::vector<std::string> args{"--headless", "--replay", "keys.txt"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return run_flumberdash(dir, args);
}

namespace {
// Kept apart from the file's opening and closing, which must not cross setjmp.
bool decode_png(std::FILE* in, Picture& pic) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Without handlers of its own libpng reports an error by jumping back here, where setjmp then
  // returns non-zero. This must come before the first read, and png and info must not be assigned
  // after it, or their values would be uncertain after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, in);
  png_read_info(png, info);
  pic.width = static_cast<int>(png_get_image_width(png, info));
  pic.height = static_cast<int>(png_get_image_height(png, info));
  // The rows are read below as one byte a pixel, which holds only for an 8-bit palette picture.
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  EXPECT_EQ(png_get_bit_depth(png, info), 8);
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  for (int i = 0; i < count; ++i)
    pic.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
  pic.index.resize(static_cast<size_t>(pic.width * pic.height));
  for (int y = 0; y < pic.height; ++y)
    png_read_row(png, &pic.index[static_cast<size_t>(y * pic.width)], nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

Picture read_png(const fs::path& path) {
  Picture pic;
  std::FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) {
    ADD_FAILURE() << "no picture at " << path;
    return pic;
  }
  const bool ok = decode_png(in, pic);
  std::fclose(in);
  if (!ok) {
    ADD_FAILURE() << "bad PNG " << path;
    // Decoding may have stopped halfway, so the partly filled picture is not handed out.
    return Picture{};
  }
  return pic;
}

// A GIF frame may cover only part of the picture. Each is painted over one running canvas, and a
// copy of the whole canvas is kept, so a test can compare complete pictures.
std::vector<MovieFrame> read_gif(const fs::path& path) {
  std::vector<MovieFrame> frames;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) {
    ADD_FAILURE() << "cannot open GIF " << path << ": " << GifErrorString(error);
    return frames;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "bad GIF " << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return frames;
  }
  Picture canvas;
  canvas.width = gif->SWidth;
  canvas.height = gif->SHeight;
  canvas.index.assign(static_cast<size_t>(canvas.width * canvas.height), 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    // The canvas is not cleared between frames, which is right only if each frame is to stay in
    // place under the next.
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    EXPECT_FALSE(d.Interlace);
    EXPECT_TRUE(d.Left >= 0 && d.Top >= 0 && d.Left + d.Width <= canvas.width &&
                d.Top + d.Height <= canvas.height)
        << "frame " << i << " outside the picture";
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const GifByteType colour = image.RasterBits[y * d.Width + x];
        if (colour == control.TransparentColor) continue;  // the frames before show through
        // On a canvas 320 wide, pixel x 5, y 1 of a frame at left 10, top 2 lands at (2 + 1) * 320
        // + 10 + 5 = 975.
        canvas.index[static_cast<size_t>((d.Top + y) * canvas.width + d.Left + x)] = colour;
      }
    // A frame's own colours go before the file's common ones. The canvas has one palette, so
    // pixels kept from earlier frames are looked up in the newest.
    const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
    canvas.palette.clear();
    if (map != nullptr)
      for (int c = 0; c < map->ColorCount; ++c)
        canvas.palette.push_back({map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
    frames.push_back(MovieFrame{control.DelayTime, canvas});
  }
  DGifCloseFile(gif, &error);
  return frames;
}

ScopedEnvironment::ScopedEnvironment(const EnvironmentChanges& changes) {
  for (const auto& [name, value] : changes) {
    const char* old = std::getenv(name.c_str());
    // The old value is copied before the change, since setenv may invalidate what getenv returned.
    // No value means the variable was unset, which is not the same as set but empty.
    old_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
    if (value.empty())
      ::unsetenv(name.c_str());
    else
      ::setenv(name.c_str(), value.c_str(), 1);
  }
}

ScopedEnvironment::~ScopedEnvironment() {
  // Undone last first, so that a name listed twice ends at its first value: 1 changed to 2 and
  // then 3 is saved as 1, 2 and goes back to 2, then 1.
  for (auto it = old_.rbegin(); it != old_.rend(); ++it) {
    if (it->second)
      ::setenv(it->first.c_str(), it->second->c_str(), 1);
    else
      ::unsetenv(it->first.c_str());
  }
}
