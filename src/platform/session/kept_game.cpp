#include "platform/session/kept_game.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/file_safety.h"
#include "platform/session/input_gate.h"
#include "platform/session/kept_games.h"
#include "platform/session/key_script.h"

KeptGameWriter::KeptGameWriter(std::string folder, uint32_t start_tick_of_day, std::time_t started,
                               KeptGamesUpkeep upkeep)
    : folder_(std::move(folder)),
      started_(started),
      upkeep_(upkeep),
      held_(key_script_header(start_tick_of_day)) {}

KeptGameWriter::~KeptGameWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void KeptGameWriter::line(const std::string& text) {
  if (stopped_) return;
  if (fd_ < 0) {
    // A long stay in the menu holds no more than a file would.
    if (held_.size() + text.size() < largest_kept_game) held_ += text + '\n';
    return;
  }
  write_out(text + '\n');
}

void KeptGameWriter::game_began() {
  if (fd_ >= 0 || stopped_) return;
  if (upkeep_.make_parents != nullptr) upkeep_.make_parents(folder_);
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return stop(std::strerror(errno));
  const int folder = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) return stop(std::strerror(errno));
  std::string why;
  fd_ = create_kept_game_file(folder_, started_, name_, why);
  if (fd_ >= 0 && upkeep_.prune != nullptr) upkeep_.prune(folder);
  ::close(folder);
  if (fd_ < 0) return stop(why);
  std::string held;
  held.swap(held_);
  write_out(held);
}

// One write a line: what reached the file is whole lines, whatever ends the
// program. Past the largest size the game is kept as far as it got.
void KeptGameWriter::write_out(const std::string& text) {
  if (size_ + text.size() > largest_kept_game) {
    ::close(fd_);
    fd_ = -1;
    stopped_ = true;
    return;
  }
  if (const int error = write_all(fd_, text); error != 0) return stop(std::strerror(error));
  size_ += text.size();
}

// Keeping is the program's own business: a failure is said once and the
// session goes on unkept.
void KeptGameWriter::stop(const std::string& why) {
  const std::string where = name_.empty() ? folder_ : folder_ + "/" + name_;
  std::fprintf(stderr, "flumberdash: this session is not kept (%s: %s)\n", where.c_str(),
               why.c_str());
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  stopped_ = true;
}

namespace {
std::string whole(float value) {
  return std::to_string(static_cast<long long>(std::lround(value)));
}
}  // namespace

void note_game_started(float mode, float level) {
  input_gate().note_game("game started: mode " + whole(mode) + ", level " + whole(level), true);
}

void note_level_reached(float level) {
  input_gate().note_game("level reached: " + whole(level), false);
}

void note_game_ended(float level, bool record_raised) {
  input_gate().note_game(
      "game ended: level " + whole(level) + (record_raised ? ", the record raised" : ""), false);
}
