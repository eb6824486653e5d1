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

namespace {
// The menu's keys may take half a file; the game always has the other half.
// The first few are kept too: the title cut short and the menu's first moves
// decide what the newest keys do.
constexpr size_t largest_held = largest_kept_game / 2;
constexpr size_t largest_held_start = 4096;

std::string game_folder_lines() {
  const std::string line = game_folder_line(current_folder());
  return line.empty() ? line : line + '\n';
}
}  // namespace

KeptGameWriter::KeptGameWriter(std::string folder, uint32_t start_tick_of_day, std::time_t started,
                               KeptGamesUpkeep upkeep)
    : folder_(std::move(folder)),
      started_(started),
      upkeep_(upkeep),
      header_(key_script_header(start_tick_of_day)) {}

KeptGameWriter::~KeptGameWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void KeptGameWriter::line(const std::string& text) {
  if (stopped_) return;
  if (text.rfind("# game started", 0) == 0) game_note_ = text;
  if (!began_) return hold(text);
  write_out(text + '\n');
}

// A held key, a cat on the keyboard: the keys after the first few go, oldest
// first, so that the Enter that starts the game is always kept.
void KeptGameWriter::hold(const std::string& text) {
  if (held_.empty() && left_out_ == 0 && held_start_.size() + text.size() < largest_held_start) {
    held_start_ += text + '\n';
    return;
  }
  held_.push_back(text + '\n');
  held_size_ += held_.back().size();
  while (held_size_ > largest_held) {
    held_size_ -= held_.front().size();
    held_.pop_front();
    ++left_out_;
  }
}

void KeptGameWriter::game_began() {
  if (began_ || stopped_) return;
  began_ = true;
  if (upkeep_.make_parents != nullptr) upkeep_.make_parents(folder_);
  if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return stop(std::strerror(errno));
  folder_fd_ = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder_fd_ < 0) return stop(std::strerror(errno));
  std::string first = header_;
  if (upkeep_.notes_game_folder) first += game_folder_lines();
  first += held_start_;
  if (left_out_ > 0) first += "# " + std::to_string(left_out_) + " lines left out here\n";
  for (const std::string& held : held_) first += held;
  held_.clear();
  begin_file(first);
}

void KeptGameWriter::begin_file(const std::string& first_lines) {
  std::string why;
  fd_ = create_kept_game_file(folder_, started_, name_, why);
  if (fd_ < 0) return stop(why);
  size_ = 0;
  if (upkeep_.prune != nullptr) upkeep_.prune(folder_fd_, name_);
  write_out(first_lines);
}

// A session past a file's bound goes on in the next, which says where it
// comes from (on its first line after the header, for read_kept_script) and
// what game is playing.
void KeptGameWriter::move_on() {
  std::string first = header_ + "# goes on from " + name_ + '\n';
  if (upkeep_.notes_game_folder) first += game_folder_lines();
  if (!game_note_.empty()) first += game_note_ + '\n';
  ::close(fd_);
  fd_ = -1;
  begin_file(first);
}

// One write a line: what reached the file is whole lines, whatever ends the
// program. Past the largest size the page's game is kept as far as it got.
void KeptGameWriter::write_out(const std::string& text) {
  if (size_ > 0 && size_ + text.size() > largest_kept_game) {
    if (!upkeep_.moves_on) {
      ::close(fd_);
      fd_ = -1;
      stopped_ = true;
      return;
    }
    move_on();
    if (fd_ < 0) return;
  }
  if (const int error = write_all(fd_, text); error != 0) return stop(std::strerror(error));
  size_ += text.size();
}

// Keeping is the program's own business: a failure is said once and the
// session goes on unkept. A file that took nothing would only be passed over.
void KeptGameWriter::stop(const std::string& why) {
  const std::string where = name_.empty() ? folder_ : folder_ + "/" + name_;
  std::fprintf(stderr, "flumberdash: this session is not kept (%s: %s)\n", where.c_str(),
               why.c_str());
  if (fd_ >= 0) {
    ::close(fd_);
    if (size_ == 0) ::unlinkat(folder_fd_, name_.c_str(), 0);
  }
  fd_ = -1;
  stopped_ = true;
}

namespace {
std::string whole(float value) {
  return std::to_string(static_cast<long long>(std::lround(value)));
}
}  // namespace

// Each note a "# ..." line through the gate: for the kept game's list (and a
// judged replay's report), never a --record file or the game.
const GameListener session_game_listener = {
    [](float mode, float level) {
      input_gate().note_game("game started: mode " + whole(mode) + ", level " + whole(level), true);
    },
    [](float level) { input_gate().note_game("level reached: " + whole(level), false); },
    [](float level, bool record_raised) {
      input_gate().note_game(
          "game ended: level " + whole(level) + (record_raised ? ", the record raised" : ""),
          false);
    },
};
