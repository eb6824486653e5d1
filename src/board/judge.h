// The judge: a sent session played again by the game's own headless runner in
// a child process held to CPU time, memory and wall-clock limits, and its games
// read from the replay's own end.
#pragma once
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One game of a session, as the replay played it.
struct JudgedGame {
  int mode = 0;
  int level = 0;       // the level reached, as the record counts it
  uint32_t ticks = 0;  // from the game's start to the start of that level
  friend bool operator==(const JudgedGame&, const JudgedGame&) = default;
};

// The games of a --report-games output, practice left out; nullopt when the
// output is not the runner's.
std::optional<std::vector<JudgedGame>> read_game_report(std::string_view output);

// The best game: the highest level, then the fewest ticks, then the first.
std::optional<JudgedGame> best_game(const std::vector<JudgedGame>& games);

struct JudgeLimits {
  int cpu_seconds = 10;                         // a four-hour game replays in under a second
  std::chrono::milliseconds wall{20000};        // waiting for a core included
  uint64_t memory_bytes = 512ull << 20;         // address space; a replay needs some 20 MB
  size_t largest_output = 1 << 20;              // the report of a four-hour session is far less
  std::chrono::milliseconds queue_wait{10000};  // for a free judge, before the board is busy
};

enum class Verdict {
  judged,   // the games are in `games`
  refused,  // the replay did not end as the runner's replays end
  busy,     // no judge free in time, or the replay ran out of wall-clock time
};

struct Judgement {
  Verdict verdict = Verdict::refused;
  std::vector<JudgedGame> games;
};

class Judge {
 public:
  // The runner is the game program at `program`; at most `at_once` replays
  // run together.
  Judge(std::string program, unsigned at_once, JudgeLimits limits = {});
  Judgement judge(const std::string& script_text);
  const std::string& program() const { return program_; }

 private:
  std::string program_;
  JudgeLimits limits_;
  struct Slots;
  std::shared_ptr<Slots> slots_;
};

// The game program beside this one (a build folder, or an installed pair),
// else at its installed place; empty when neither is there. Never from PATH.
std::string find_game_program();
