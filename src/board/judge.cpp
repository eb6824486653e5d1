/*
 * Replays a sent script in a child process and turns what it prints into a list of games. judge
 * takes a slot, writes the script to a scratch folder, starts the child with its output on a pipe,
 * reads until the end, the deadline or the size limit, then reaps the child and has
 * read_game_report parse the text. The slots are what concurrent calls share; folder and pipe
 * belong to a single call. The constructor first clears folders whose process is gone.
 */
#include "board/judge.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <utility>

#include "platform/file_safety.h"

namespace fs = std::filesystem;

namespace {

// A whole number that fills the text, up to limit.
std::optional<uint64_t> whole_number(std::string_view text, uint64_t limit) {
  // Empty text, a sign or stray characters fail: "12x" stops from_chars before the end, and a
  // number too big for 64 bits gives an error instead of wrapping.
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > limit)
    return std::nullopt;
  return value;
}

bool take_prefix(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// A game as its notes come: where it started, the last level reached and when.
struct OpenGame {
  bool open = false;
  uint64_t start = 0;
  int mode = 0;
  int level = 0;
  uint64_t level_tick = 0;
};

}  // namespace

// Works as a small state machine: a start opens a game, levels follow one by one, an end closes
// it. Notes at ticks 100 (start, mode 2, level 1), 400 (level 2) and 900 (end, level 2) give mode
// 2, level 2, 300 ticks.
std::optional<std::vector<JudgedGame>> read_game_report(std::string_view output) {
  std::vector<JudgedGame> games;
  OpenGame game;
  while (!output.empty()) {
    const size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    const size_t mark = line.find(" # ");
    if (mark == std::string_view::npos) continue;  // the farewell, and nothing else
    const std::optional<uint64_t> tick = whole_number(line.substr(0, mark), UINT32_MAX);
    if (!tick) continue;
    std::string_view note = line.substr(mark + 3);
    if (take_prefix(note, "game started: mode ")) {
      const size_t comma = note.find(", level ");
      if (game.open || comma == std::string_view::npos) return std::nullopt;
      const auto mode = whole_number(note.substr(0, comma), 4);
      const auto level = whole_number(note.substr(comma + 8), 1);
      if (!mode || *mode < 1 || !level) return std::nullopt;
      // The level's tick begins as the start tick, so a game that ends on its first level counts 0
      // ticks.
      game = OpenGame{true, *tick, static_cast<int>(*mode), static_cast<int>(*level), *tick};
    } else if (take_prefix(note, "level reached: ")) {
      const auto level = whole_number(note, 1000000);
      if (!game.open || !level || *level != static_cast<uint64_t>(game.level) + 1)
        return std::nullopt;
      game.level = static_cast<int>(*level);
      game.level_tick = *tick;
    } else if (take_prefix(note, "game ended: level ")) {
      note = note.substr(0, note.find(','));
      const auto level = whole_number(note, 1000000);
      if (!game.open || !level || *level != static_cast<uint64_t>(game.level)) return std::nullopt;
      // Practice starts at level 0 and never enters.
      if (game.level > 0)
        games.push_back(
            {game.mode, game.level, static_cast<uint32_t>(game.level_tick - game.start)});
      game.open = false;
    } else {
      return std::nullopt;
    }
  }
  if (game.open) return std::nullopt;  // every game the runner plays ends with a note
  return games;
}

// Strict comparisons keep the earlier game on a full tie, and an empty list gives nullopt.
std::optional<JudgedGame> best_game(const std::vector<JudgedGame>& games) {
  std::optional<JudgedGame> best;
  for (const JudgedGame& g : games)
    if (!best || g.level > best->level || (g.level == best->level && g.ticks < best->ticks))
      best = g;
  return best;
}

namespace {
void sweep_scratch_of_dead_boards();
}  // namespace

// Copies of a Judge share these slots through the shared_ptr, so the bound holds for them
// together.
struct Judge::Slots {
  explicit Slots(unsigned n) : free(static_cast<std::ptrdiff_t>(n)) {}
  std::counting_semaphore<4096> free;
};

// at_once is brought into 1 to 4096: with 0 slots every call would wait in vain, and 4096 is the
// most the semaphore is declared for.
Judge::Judge(std::string program, unsigned at_once, JudgeLimits limits)
    : program_(std::move(program)),
      limits_(limits),
      slots_(std::make_shared<Slots>(std::max(1u, std::min(at_once, 4096u)))) {
  sweep_scratch_of_dead_boards();
}

namespace {

struct ScratchFolder {
  std::string path;
  ~ScratchFolder() {
    std::error_code e;
    if (!path.empty()) fs::remove_all(path, e);
  }
};

const char* const scratch_prefix = "flumberdash-judge-";

fs::path scratch_parent() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp == '/' ? tmp : "/tmp";
}

// A folder is named for its board's process, so that what a killed board left
// is found and swept by the next.
void sweep_scratch_of_dead_boards() {
  std::error_code e;
  for (const fs::directory_entry& entry : fs::directory_iterator(scratch_parent(), e)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(scratch_prefix, 0) != 0) continue;
    const std::string_view rest =
        std::string_view(name).substr(std::string_view(scratch_prefix).size());
    // From flumberdash-judge-812-aB3dE9 this reads 812.
    const std::optional<uint64_t> pid = whole_number(rest.substr(0, rest.find('-')), INT32_MAX);
    // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH means it is
    // gone; a process of another user gives EPERM, and its folder stays.
    if (!pid || (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH)) {
      std::error_code ignored;
      if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
        fs::remove_all(entry.path(), ignored);
    }
  }
}

bool make_scratch(ScratchFolder& scratch, const std::string& script_text) {
  std::string pattern =
      (scratch_parent() / scratch_prefix).string() + std::to_string(::getpid()) + "-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return false;
  // Set before the file is made, so that the caller's ScratchFolder removes the folder also when a
  // later step fails.
  scratch.path = pattern;
  const std::string file = scratch.path + "/game.keys";
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const int error = write_all(fd, script_text);
  return ::close(fd) == 0 && error == 0;
}

void set_limit(int resource, rlim_t value) {
  const rlimit limit{value, value};
  ::setrlimit(resource, &limit);
}

// What the child needs, made before it starts: it shares the board's memory
// until it execs, so it only makes system calls.
struct ChildPlan {
  const char* program;
  char* const* argv;
  const char* folder;
  int output;
  pid_t parent;
  const JudgeLimits* limits;
};

[[noreturn]] void run_child(const ChildPlan& plan) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // a board killed takes its judges with it
  // Had the board died before the call above, no signal would come; a changed parent shows it.
  if (::getppid() != plan.parent) ::_exit(126);
  // The board's own signal set-up is no business of the game's.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  // An ignored signal stays ignored across exec, so SIGPIPE is set back by hand. The child has its
  // own table of handlers, and the board's is untouched.
  std::signal(SIGPIPE, SIG_DFL);
  const char* folder = plan.folder;
  const int output = plan.output;
  const JudgeLimits& limits = *plan.limits;
  if (::chdir(folder) != 0) ::_exit(126);
  const int null = ::open("/dev/null", O_RDWR);
  // The copy made by dup2 lacks close-on-exec, so standard output survives into the game while the
  // pipe's original descriptor is closed.
  if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(null, 2) < 0 || ::dup2(output, 1) < 0) ::_exit(126);
  set_limit(RLIMIT_CPU, static_cast<rlim_t>(limits.cpu_seconds));
#if !defined(__SANITIZE_ADDRESS__)
  // The sanitizers' shadow memory is terabytes of address space.
  set_limit(RLIMIT_AS, limits.memory_bytes);
#endif
  set_limit(RLIMIT_FSIZE, 1 << 20);
  set_limit(RLIMIT_CORE, 0);
  set_limit(RLIMIT_NOFILE, 64);
  ::close_range(3, ~0U, 0);
  char* const environment[] = {nullptr};
  ::execve(plan.program, plan.argv, environment);
  ::_exit(127);
}

int child_entry(void* plan) {
  run_child(*static_cast<const ChildPlan*>(plan));
}

// The child shares the board's memory until it execs (as posix_spawn does):
// a fork would copy the page tables of a process of hundreds of threads and
// stop them all to flush each copied page, which cost the board most of its
// judging.
pid_t start_child(const ChildPlan& plan) {
  constexpr size_t stack_size = 64 * 1024;
  // The stack grows down, so clone gets its top end. CLONE_VFORK holds this thread until the child
  // execs or exits; without it, the vector and the plan could be gone while the child still uses
  // them.
  std::vector<char> stack(stack_size);
  return ::clone(child_entry, stack.data() + stack.size(), CLONE_VM | CLONE_VFORK | SIGCHLD,
                 const_cast<ChildPlan*>(&plan));  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

}  // namespace

Judgement Judge::judge(const std::string& script_text) {
  using clock = std::chrono::steady_clock;
  Judgement result;
  if (!slots_->free.try_acquire_for(limits_.queue_wait)) {
    result.verdict = Verdict::busy;
    return result;
  }
  // Declared before the scratch folder, so destroyed after it: the slot comes free once the folder
  // is gone.
  struct Release {
    Slots& slots;
    ~Release() { slots.free.release(); }
  } release{*slots_};

  ScratchFolder scratch;
  int pipe_ends[2] = {-1, -1};
  if (!make_scratch(scratch, script_text) || ::pipe2(pipe_ends, O_CLOEXEC) != 0) {
    result.verdict = Verdict::busy;
    return result;
  }
  std::string args[] = {program_, "--headless", "--replay", "game.keys", "--report-games"};
  char* argv[] = {args[0].data(), args[1].data(), args[2].data(),
                  args[3].data(), args[4].data(), nullptr};
  const ChildPlan plan{program_.c_str(), argv,       scratch.path.c_str(),
                       pipe_ends[1],     ::getpid(), &limits_};
  const auto deadline = clock::now() + limits_.wall;
  // The board closes its own write end at once, or read would not see the end of the output while
  // that end stays open.
  const pid_t pid = start_child(plan);
  ::close(pipe_ends[1]);
  if (pid < 0) {
    ::close(pipe_ends[0]);
    result.verdict = Verdict::busy;
    return result;
  }

  std::string output;
  bool out_of_time = false, too_much = false;
  char buffer[16384];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
    if (left.count() <= 0) {
      out_of_time = true;
      break;
    }
    pollfd p{pipe_ends[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    const ssize_t n = ::read(pipe_ends[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
    // Checked after the append, so the text may pass the limit by up to one buffer: 1048576 +
    // 16384 bytes by default.
    if (output.size() > limits_.largest_output) {
      too_much = true;
      break;
    }
  }
  ::close(pipe_ends[0]);
  if (out_of_time || too_much) ::kill(pid, SIGKILL);
  int status = 0;
  // Until it is reaped the child keeps its process number, so the kill above cannot hit another
  // process.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (out_of_time) {
    result.verdict = Verdict::busy;
    return result;
  }
  // A child ended by a signal, such as one over its CPU limit, or with a code other than 0 keeps
  // the default verdict, refused.
  if (too_much || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return result;
  std::optional<std::vector<JudgedGame>> games = read_game_report(output);
  if (!games) return result;
  result.verdict = Verdict::judged;
  result.games = std::move(*games);
  return result;
}

std::string find_game_program() {
  std::error_code e;
  // The link names the running program itself, whatever folder it was started from.
  const fs::path self = fs::read_symlink("/proc/self/exe", e);
  std::vector<fs::path> places;
  if (!e) places.push_back(self.parent_path() / "flumberdash");
#ifdef FLUMB_INSTALLED_GAME
  places.emplace_back(FLUMB_INSTALLED_GAME);
#endif
  for (const fs::path& place : places)
    if (fs::is_regular_file(place, e) && ::access(place.c_str(), X_OK) == 0) return place.string();
  return "";
}
