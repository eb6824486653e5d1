// Soak: drives the headless program with random key scripts until a number of
// play passes, checks every pass of the trace, every exit and the record file,
// and that a long run needs no more memory than a short one.
//
//   flumb_soak --binary FLUMBERDASH --data DIR [--passes N] [--seed S] [--jobs J]
//              [--run-ticks T] [--memory] [--keep DIR]
//   flumb_soak --print-script SEED TICKS     one of its scripts, to replay by hand
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "soak_keys.h"
#include "trace_check.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

// The settings of one soak. The number of passes is a goal for all jobs together, while run_ticks
// is the base from which the length of each run is drawn.
struct Options {
  std::string binary, data, keep;
  uint64_t passes = 100000, seed = 1, run_ticks = 20000;
  unsigned jobs = 1;
  bool memory = false;
};

// What one run gave. The stats stay at zero unless the whole trace was accepted, so a run that
// failed earlier adds nothing to the totals.
struct RunOutcome {
  std::optional<std::string> fault;  // what went wrong, with the seed to replay it
  SoakStats stats;
  long max_rss_kb = 0;
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the program in dir; returns the exit status (128 + signal) and its peak memory.
int run_binary(const Options& o, const fs::path& dir, const std::vector<std::string>& args,
               long& max_rss_kb) {
  std::vector<std::string> words{o.binary};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers lead into the strings of words, which must not change or go away before the
  // spawn.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / "stdout.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / "stderr.txt").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The actions take effect in the child in this order, before the program is loaded. A relative
  // program path would therefore be looked up from dir, which is why parse makes it absolute.
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::fprintf(stderr, "flumb_soak: cannot start %s\n", o.binary.c_str());
    return -1;
  }
  int status = 0;
  struct rusage usage {};
  // A signal can interrupt the wait, which is then repeated. wait4 reports the usage of this one
  // child, so jobs running side by side do not mix their memory figures.
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  max_rss_kb = usage.ru_maxrss;
  // A program ended by signal 11, for instance, gives 139.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Feeds the trace to a fresh checker and stops at the first line it refuses. The stats are handed
// over only when every line was accepted.
std::optional<std::string> check_trace(const fs::path& path, SoakStats& stats) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "no trace";
  TraceChecker checker;
  std::string line;
  uint64_t number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (auto reason = checker.feed(line))
      return "trace line " + std::to_string(number) + ": " + *reason;
  }
  stats = checker.stats();
  return std::nullopt;
}

// The record is whole, and holds the best of what it held and the levels left.
std::optional<std::string> check_record(const std::string& before, const std::string& after,
                                        const SoakStats& stats) {
  // An earlier record that cannot be read counts as level 0, while the new one must hold exactly
  // two numbers: the third read has to fail.
  NumberReader old_reader{before}, new_reader{after};
  const float old_level = old_reader.next().value_or(0);
  const std::optional<float> level = new_reader.next();
  const std::optional<float> mode = new_reader.next();
  if (!level || !mode || new_reader.next()) return "the record is not two numbers";
  if (after.size() < 4 || after.substr(after.size() - 2) != "\r\n") return "the record line is cut";
  // Only a level left with Esc is sure to have been recorded, so that one sets the lower bound.
  // With 2 held before, 3 the highest level escaped and 5 the highest played, the record may hold
  // anything from 3 to 6.
  if (*level < std::max(old_level, stats.highest_escaped_level)) return "the record lost a level";
  // A run may end on a level-complete screen, one level above the last pass.
  if (*level > std::max(old_level, stats.highest_level + 1))
    return "the record holds a level never played";
  // A record the run left untouched is not held to this range, since its mode came with the data
  // directory.
  if (after != before && !(*mode >= 1 && *mode <= 4)) return "the record's mode is outside 1..4";
  return std::nullopt;
}

// Plays the script of `ticks` ticks from seed, up to tick `until` (default: all of it).
RunOutcome soak_once(const Options& o, uint64_t seed, uint64_t ticks, uint64_t until = 0) {
  if (until == 0) until = ticks;
  RunOutcome out;
  // The process id and the seed keep parallel jobs and parallel soaks in separate directories.
  // Anything left there by an earlier process with the same id is cleared first.
  const fs::path dir = fs::temp_directory_path() /
                       ("flumb-soak-" + std::to_string(::getpid()) + "-" + std::to_string(seed));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"flumb.spr", "flumb.yah"})
    fs::copy_file(fs::path(o.data) / name, dir / name);
  // Must be read before the run, which may overwrite the file in place.
  const std::string record_before = slurp(dir / "flumb.yah");
  std::ofstream(dir / "keys.txt", std::ios::binary) << generate_key_script(seed, ticks);
  const int status = run_binary(o, dir,
                                {"--headless", "--replay", "keys.txt", "--trace", "trace.tsv",
                                 "--until", std::to_string(until)},
                                out.max_rss_kb);
  const std::string err = slurp(dir / "stderr.txt");
  // The tests go from the coarsest to the finest and only the first fault is kept: the trace and
  // the record are looked at only after a clean exit with nothing on stderr. The text of stderr is
  // cut at 400 characters.
  if (status != 0) {
    out.fault =
        "exit status " + std::to_string(status) + (err.empty() ? "" : ": " + err.substr(0, 400));
  } else if (!err.empty()) {
    out.fault = "said on stderr: " + err.substr(0, 400);
  } else if (auto reason = check_trace(dir / "trace.tsv", out.stats)) {
    out.fault = *reason;
  } else if (auto record = check_record(record_before, slurp(dir / "flumb.yah"), out.stats)) {
    out.fault = *record;
  }
  if (out.fault) {
    *out.fault = "seed " + std::to_string(seed) + ", " + std::to_string(ticks) + " ticks, until " +
                 std::to_string(until) + ": " + *out.fault;
    // The files that replay the fault must be copied out here, because the working directory is
    // removed below whatever the outcome.
    if (!o.keep.empty()) {
      const fs::path kept = fs::path(o.keep) / ("seed-" + std::to_string(seed));
      fs::create_directories(kept);
      for (const char* name : {"keys.txt", "trace.tsv", "stderr.txt", "flumb.yah"})
        if (fs::exists(dir / name))
          fs::copy_file(dir / name, kept / name, fs::copy_options::overwrite_existing);
      *out.fault += " (kept in " + kept.string() + ")";
    }
  }
  fs::remove_all(dir);
  return out;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the next argument and moves i past it, so that the loop does not read the value as an
    // option. A missing value ends the program with status 2.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "flumb_soak: %s needs a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--binary")
      o.binary = value();
    else if (a == "--data")
      o.data = value();
    else if (a == "--keep")
      o.keep = value();
    else if (a == "--passes")
      o.passes = std::stoull(value());
    else if (a == "--seed")
      o.seed = std::stoull(value());
    else if (a == "--run-ticks")
      o.run_ticks = std::stoull(value());
    else if (a == "--jobs")
      o.jobs = static_cast<unsigned>(std::stoul(value()));
    else if (a == "--memory")
      o.memory = true;
    else {
      std::fprintf(stderr, "flumb_soak: unknown option '%s'\n", a.c_str());
      std::exit(2);
    }
  }
  if (o.binary.empty() || o.data.empty()) {
    std::fprintf(stderr,
                 "usage: flumb_soak --binary FLUMBERDASH --data DIR [--passes N] [--seed S]\n"
                 "                  [--jobs J] [--run-ticks T] [--memory] [--keep DIR]\n");
    std::exit(2);
  }
  // With no worker at all nothing would be played, so zero jobs means one.
  if (o.jobs == 0) o.jobs = 1;
  o.binary = fs::absolute(o.binary).string();  // the runs start in directories of their own
  o.data = fs::absolute(o.data).string();
  return o;
}

// One long script played for a few ticks and to its end: the peak memory must
// not grow with the length of play (the script itself is read whole in both).
bool check_memory(const Options& o) {
  // With the default of 20000 run ticks the long run has 200000 ticks; with 30000 it has 300000.
  const uint64_t short_ticks = 2000, long_ticks = std::max<uint64_t>(o.run_ticks * 10, 200000);
  RunOutcome brief, endless;
  // Both runs get the same seed and the same script length, so their scripts are identical and
  // only the tick they stop at differs. Scripts of different lengths would shift the memory
  // figures by themselves.
  for (const auto& [outcome, until] :
       {std::pair{&brief, short_ticks}, std::pair{&endless, long_ticks}}) {
    *outcome = soak_once(o, o.seed * 7919 + 17, long_ticks, until);
    if (outcome->fault) {
      std::printf("memory run failed: %s\n", outcome->fault->c_str());
      return false;
    }
  }
  // The slack is 2048 kB or a tenth of the short run's peak, whichever is more: 10000 kB allows
  // 12048, and 40000 kB allows 44000.
  const long allowed = brief.max_rss_kb + std::max(2048L, brief.max_rss_kb / 10);
  std::printf(
      "memory: max RSS %ld kB after %llu passes, %ld kB after %llu passes (allowed %ld kB)\n",
      brief.max_rss_kb, static_cast<unsigned long long>(brief.stats.passes), endless.max_rss_kb,
      static_cast<unsigned long long>(endless.stats.passes), allowed);
  return endless.max_rss_kb <= allowed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--print-script") {
    std::fputs(generate_key_script(std::stoull(argv[2]), std::stoull(argv[3])).c_str(), stdout);
    return 0;
  }
  const Options o = parse(argc, argv);
  if (!o.keep.empty()) fs::create_directories(o.keep);
  const auto started = std::chrono::steady_clock::now();
  // Guards total, runs, peak_rss and faults while the workers live.
  std::mutex lock;
  SoakStats total;
  uint64_t runs = 0;
  long peak_rss = 0;
  std::vector<std::string> faults;
  std::atomic<uint64_t> next_run{0};
  auto worker = [&] {
    for (;;) {
      {
        // The goal is tested only between runs. Jobs still playing when it is reached finish and
        // are counted, so the totals can pass the goal, and more than five faults can be listed.
        std::lock_guard<std::mutex> held(lock);
        if (total.passes >= o.passes || faults.size() >= 5) return;
      }
      const uint64_t run = next_run++;
      // Run number k gets the same seed whatever the number of jobs. With --seed 1 the runs use
      // 1000003, 1000004 and so on, which stay clear of those of --seed 2 for the first 1000003
      // runs.
      const uint64_t seed = o.seed * 1000003 + run;
      // Lengths vary around run_ticks, so that some runs end in play and some in the menu.
      const uint64_t ticks = o.run_ticks / 4 + (seed * 2654435761u) % (o.run_ticks * 3 / 2 + 1);
      // Played without the lock, so that the jobs really run side by side; it is taken again only
      // to add up the result.
      RunOutcome r = soak_once(o, seed, ticks);
      std::lock_guard<std::mutex> held(lock);
      ++runs;
      peak_rss = std::max(peak_rss, r.max_rss_kb);
      if (r.fault) faults.push_back(*r.fault);
      total.add(r.stats);
    }
  };
  std::vector<std::thread> workers;
  for (unsigned j = 0; j < o.jobs; ++j) workers.emplace_back(worker);
  // After the joins no other thread touches the totals, so they are read below without the lock.
  for (std::thread& t : workers) t.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  std::printf("soak: %llu runs, %llu passes in %.1f s (%.0f passes/s), max RSS %ld kB\n",
              static_cast<unsigned long long>(runs), static_cast<unsigned long long>(total.passes),
              seconds, static_cast<double>(total.passes) / seconds, peak_rss);
  std::printf("  games %llu, practice passes %llu, passes by mode 1-4: %llu %llu %llu %llu\n",
              static_cast<unsigned long long>(total.games),
              static_cast<unsigned long long>(total.practice_passes),
              static_cast<unsigned long long>(total.passes_by_mode[1]),
              static_cast<unsigned long long>(total.passes_by_mode[2]),
              static_cast<unsigned long long>(total.passes_by_mode[3]),
              static_cast<unsigned long long>(total.passes_by_mode[4]));
  std::printf(
      "  levels won %llu, games lost %llu, highest level %.0f, shots %llu, powers used %llu, "
      "hidden sequences %llu, items placed %llu\n",
      static_cast<unsigned long long>(total.levels_won),
      static_cast<unsigned long long>(total.games_lost), static_cast<double>(total.highest_level),
      static_cast<unsigned long long>(total.shots),
      static_cast<unsigned long long>(total.powers_used),
      static_cast<unsigned long long>(total.hidden_sequences),
      static_cast<unsigned long long>(total.items_placed));
  bool ok = faults.empty();
  for (const std::string& f : faults) std::printf("FAULT %s\n", f.c_str());
  // The memory runs come last and only after a faultless soak, as a fault already decides the
  // result.
  if (ok && o.memory) ok = check_memory(o);
  std::printf("%s\n", ok ? "soak passed" : "soak FAILED");
  return ok ? 0 : 1;
}
