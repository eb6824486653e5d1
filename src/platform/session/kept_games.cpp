/*
 * Creates, lists, reads back and prunes the key script files of window sessions. A writer enters
 * through create_kept_game_file and the hooks set by kept_games_folder_upkeep. A listing goes from
 * kept_names through read_kept_game, which parses one file's script and then its "# ..." notes; a
 * replay goes through read_session_lines, which joins a long session's files before parsing. The
 * code holds no state of its own between calls: what it knows comes from file names, contents,
 * write times and locks. The lock taken at creation is what pruning tests before it removes a
 * file.
 */
#include "platform/session/kept_games.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <variant>

#include "platform/game_directory.h"
#include "platform/output_file.h"
#include "platform/session/key_script.h"

namespace fs = std::filesystem;

namespace {

constexpr double ticks_per_second = 18.2065;

// game-YYYYMMDD-HHMMSS-NN.keys
constexpr std::string_view name_start = "game-", name_end = ".keys";
// 28 characters: the date at 5 to 12, a dash at 13, the time at 14 to 19, a dash at 20, the number
// at 21 and 22, then ".keys". is_kept_name and time_of_name use these offsets as plain numbers, so
// a change to the format has to reach them and name_for too.
constexpr size_t name_size = 5 + 8 + 1 + 6 + 1 + 2 + 5;
constexpr std::string_view game_folder_note = "# game folder: ";
// KeptGameWriter::move_on spells this text out itself; if the two differ, earlier_part finds no
// earlier file and only the last part is replayed.
constexpr std::string_view goes_on_note = "# goes on from ";
// A session replayed from its files is at most this many of them (4 MB).
constexpr int largest_session_parts = 8;

bool is_kept_name(std::string_view name) {
  if (name.size() != name_size || name.substr(0, 5) != name_start ||
      name.substr(name_size - 5) != name_end)
    return false;
  // Only digits and dashes are checked, not ranges: a month of 99 passes here, and timegm later
  // carries it over into the years.
  for (size_t i = 5; i < name_size - 5; ++i) {
    const bool dash = i == 13 || i == 20;
    if (dash ? name[i] != '-' : (name[i] < '0' || name[i] > '9')) return false;
  }
  return true;
}

// The name must have passed is_kept_name, as the digits are taken by position unchecked. timegm
// reads them as UTC, which undoes the gmtime_r of name_for; the two-digit number at the end is not
// part of the time.
std::time_t time_of_name(std::string_view name) {
  auto number = [&](size_t at, size_t digits) {
    int v = 0;
    for (size_t i = at; i < at + digits; ++i) v = v * 10 + (name[i] - '0');
    return v;
  };
  std::tm t{};
  t.tm_year = number(5, 4) - 1900;
  t.tm_mon = number(9, 2) - 1;
  t.tm_mday = number(11, 2);
  t.tm_hour = number(14, 2);
  t.tm_min = number(16, 2);
  t.tm_sec = number(18, 2);
  return ::timegm(&t);
}

// The fields are padded with zeros so that names compare as text in time order. That holds for
// four-digit years and numbers up to 99; anything wider would no longer pass is_kept_name.
std::string name_for(std::time_t started, int number) {
  std::tm t{};
  ::gmtime_r(&started, &t);
  char name[64];
  std::snprintf(name, sizeof name, "game-%04d%02d%02d-%02d%02d%02d-%02d.keys", t.tm_year + 1900,
                t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, number);
  return name;
}

// The kept names in the folder, newest first (the names sort by time).
std::vector<std::string> kept_names(int folder, std::vector<std::string>* others) {
  std::vector<std::string> names;
  const int listing = ::dup(folder);
  DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
  if (dir == nullptr) {
    // fdopendir takes over the descriptor only when it succeeds, so after a failure it is closed
    // here; after a success closedir does it. A folder that cannot be listed gives no names.
    if (listing >= 0) ::close(listing);
    return names;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (is_kept_name(name))
      names.push_back(name);
    else if (others != nullptr)
      others->push_back(name);
  }
  ::closedir(dir);
  // Sorting the reversed range upwards leaves the vector in descending order. Within one second
  // the higher number comes first: -01 before -00.
  std::sort(names.rbegin(), names.rend());
  return names;
}

// The whole of a kept game's file, read without following a link; nullopt
// and why not.
std::optional<std::string> read_kept_file(int folder, const std::string& name,
                                          std::string& reason) {
  // O_NONBLOCK keeps the open from waiting on a pipe that has a kept game's name. The type and
  // size are then asked of the open descriptor, not the path, so they belong to the very file that
  // is read.
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<size_t>(st.st_size) > 2 * largest_kept_game) {
    reason = fd < 0                 ? std::strerror(errno)
             : !S_ISREG(st.st_mode) ? "not a regular file"
                                    : "too large";
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  }
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  // Reads no further than the size seen above, so lines a running session adds meanwhile are left
  // out. A file that ends sooner is cut to what was read.
  while (got < text.size()) {
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  text.resize(got);
  return text;
}

// The line must begin with the prefix. At most six digits are taken, so the int cannot overflow:
// "12, the record raised" gives 12, and no digit at all gives 0.
int whole_after(std::string_view line, std::string_view prefix) {
  line.remove_prefix(prefix.size());
  int v = 0;
  for (size_t i = 0; i < line.size() && i < 6 && line[i] >= '0' && line[i] <= '9'; ++i)
    v = v * 10 + (line[i] - '0');
  return v;
}

// What the game's notes say: "# game folder: PATH", "# game started: mode M,
// level L", "# level reached: L", "# game ended: level L[, the record raised]".
void read_notes(std::string_view text, KeptGame& game) {
  // Carried from line to line, since the note of a game's end does not name its mode. "# game
  // started: mode 2, level 3" and then "# game ended: level 7, the record raised" give modes {2},
  // best level 7, and a record of level 7 in mode 2. A file a session moved on to repeats the
  // start note at its top for the same reason.
  int mode = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (line.substr(0, game_folder_note.size()) == game_folder_note) {
      game.game_folder = line.substr(game_folder_note.size());
    } else if (line.substr(0, 21) == "# game started: mode ") {
      mode = whole_after(line, "# game started: mode ");
      if (std::find(game.modes.begin(), game.modes.end(), mode) == game.modes.end())
        game.modes.push_back(mode);
      const size_t level = line.find("level ");
      if (level != std::string_view::npos)
        game.best_level = std::max(game.best_level, whole_after(line.substr(level), "level "));
    } else if (line.substr(0, 17) == "# level reached: ") {
      game.best_level = std::max(game.best_level, whole_after(line, "# level reached: "));
    } else if (line.substr(0, 20) == "# game ended: level ") {
      const int level = whole_after(line, "# game ended: level ");
      game.best_level = std::max(game.best_level, level);
      if (line.find(", the record raised") != std::string_view::npos) {
        game.raised_record = true;
        game.record_level = level;
        game.record_mode = mode;
      }
    }
  }
}

// The whole lines of a kept game's file: a session cut off mid-line (killed
// while writing) keeps the lines before.
std::optional<std::string> read_kept_lines(int folder, const std::string& name,
                                           std::string& reason) {
  std::optional<std::string> text = read_kept_file(folder, name, reason);
  if (!text) return std::nullopt;
  // With no newline at all, nothing is left of the text.
  const size_t last_line = text->rfind('\n');
  text->resize(last_line == std::string::npos ? 0 : last_line + 1);
  return text;
}

// The file this one goes on from (the line after the header says), when that
// is a kept name sorting before this one, so that a chain always ends.
std::optional<std::string> earlier_part(std::string_view text, const std::string& name) {
  // Steps over the two header lines, so that `at` stands at the start of the third, the one place
  // where the note counts. A text with fewer than two newlines ends at npos and has no earlier
  // part.
  size_t at = 0;
  for (int line = 0; line < 2 && at != std::string_view::npos; ++line) {
    at = text.find('\n', at);
    if (at != std::string_view::npos) ++at;
  }
  if (at == std::string_view::npos || text.substr(at, goes_on_note.size()) != goes_on_note)
    return std::nullopt;
  const size_t from = at + goes_on_note.size();
  std::string earlier(text.substr(from, text.find('\n', from) - from));
  if (!is_kept_name(earlier) || earlier >= name) return std::nullopt;
  return earlier;
}

// The whole session up to a kept game's file: the files it goes on from first,
// each later one without its header.
std::optional<std::string> read_session_lines(int folder, const std::string& name,
                                              std::string& reason) {
  std::optional<std::string> text = read_kept_lines(folder, name, reason);
  std::string current = name;
  for (int parts = 1; text; ++parts) {
    const std::optional<std::string> earlier = earlier_part(*text, current);
    if (!earlier) break;
    // Eight files are joined; the session is refused only when the eighth still names one before
    // it.
    if (parts == largest_session_parts) {
      reason = "a session of more than " + std::to_string(parts) + " files";
      return std::nullopt;
    }
    std::string why;
    const std::optional<std::string> before = read_kept_lines(folder, *earlier, why);
    if (!before) {
      reason = "the session's part before, " + *earlier + ": " + why;
      return std::nullopt;
    }
    // Cuts the two header lines of the later part, which earlier_part has just found to be there.
    // The joined text now starts with the earlier file, so the next round reads that file's own
    // note, and one header remains at the top for the parser.
    const size_t header_end = text->find('\n', text->find('\n') + 1) + 1;
    *text = *before + text->substr(header_end);
    current = *earlier;
  }
  return text;
}

// A kept game, or why it is none.
std::optional<KeptGame> read_kept_game(int folder, const std::string& name, std::string& reason) {
  // Only this one file is read, so a part of a long session is listed as a game by itself, with
  // the levels and the last tick found in it.
  const std::optional<std::string> text = read_kept_lines(folder, name, reason);
  if (!text) return std::nullopt;
  auto script = parse_key_script(*text);
  if (auto* why = std::get_if<std::string>(&script)) {
    reason = *why;
    return std::nullopt;
  }
  KeptGame game;
  game.name = name;
  game.started = time_of_name(name);
  const KeyScript& keys = std::get<KeyScript>(script);
  if (!keys.keys.empty()) game.last_tick = keys.keys.back().tick;
  read_notes(*text, game);
  return game;
}

// A session still writing a file holds a lock on it (KeptGameWriter).
void remove_unless_held(int folder, const std::string& name) {
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  // The lock is asked for without waiting, and a refusal leaves the file alone. A lock that is
  // granted is held until after the unlink. A name that cannot be opened, such as a link, is
  // removed too: unlinkat takes away the link, not what it points to.
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  ::unlinkat(folder, name.c_str(), 0);
  if (fd >= 0) ::close(fd);
}

int open_folder(const fs::path& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Makes the folders above only; KeptGameWriter::game_began makes the last one itself with mode
// 0700. An error is dropped here because that mkdir then fails and gives the reason.
void make_parents(const std::string& folder) {
  std::error_code e;
  fs::create_directories(fs::path(folder).parent_path(), e);
}

}  // namespace

std::optional<fs::path> kept_games_folder() {
  const std::optional<fs::path> state = user_state_directory();
  if (!state) return std::nullopt;
  return *state / "games";
}

std::variant<std::vector<KeptGame>, std::string> list_kept_games(
    const fs::path& folder, std::vector<std::string>& passed_over) {
  std::vector<KeptGame> games;
  const int fd = open_folder(folder);
  if (fd < 0) {
    if (errno == ENOENT) return games;
    struct stat st {};
    // An open with O_NOFOLLOW also fails on a link, but its error does not say so clearly, so the
    // link is looked for by itself.
    if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
      return folder.string() + " is a link, not a folder of the program's own: not used";
    return "cannot read " + folder.string() + ": " + std::strerror(errno);
  }
  std::vector<std::string> others;
  for (const std::string& name : kept_names(fd, &others)) {
    std::string reason;
    if (std::optional<KeptGame> game = read_kept_game(fd, name, reason)) {
      games.push_back(std::move(*game));
    } else {
      std::string line = "passed over " + name;
      line += ": ";
      line += reason;
      passed_over.push_back(std::move(line));
    }
  }
  // readdir gives names in no set order; sorting keeps the messages the same from one run to the
  // next.
  std::sort(others.begin(), others.end());
  for (const std::string& name : others) {
    std::string shown;
    // Other files may have any name, so control characters, and bytes outside ASCII, are shown as
    // '?' and cannot disturb the terminal.
    for (char c : name.substr(0, 60)) shown += (c >= 32 && c < 127) ? c : '?';
    passed_over.push_back("passed over " + shown + ": not a kept game");
  }
  ::close(fd);
  return games;
}

std::variant<KeyScript, std::string> read_kept_script(const fs::path& folder,
                                                      const std::string& name) {
  const int fd = open_folder(folder);
  // Taken at once, before another call can change errno. It matters only if the open failed;
  // otherwise read_session_lines puts its own reason here when it fails.
  std::string reason = std::strerror(errno);
  std::optional<std::string> text;
  if (fd >= 0) {
    text = read_session_lines(fd, name, reason);
    ::close(fd);
  }
  if (!text) return "cannot read kept game " + name + ": " + reason;
  auto script = parse_key_script(*text);
  if (auto* why = std::get_if<std::string>(&script)) return name + ": " + *why;
  return script;
}

std::optional<KeptGame> pick_kept_game(const std::vector<KeptGame>& games, const std::string& name,
                                       std::string& reason) {
  if (games.empty()) {
    reason = "no kept games yet";
    return std::nullopt;
  }
  if (name == "last") return games.front();
  // Listing leaves holds_record false, so the list must have been marked before "record" can find
  // anything.
  if (name == "record") {
    for (const KeptGame& game : games)
      if (game.holds_record) return game;
    reason = "no kept game set the record that stands";
    return std::nullopt;
  }
  // The limit of four digits keeps stoul from throwing. "007" is place 7, while "0" and anything
  // that is no number become place 0 and are refused below.
  const bool whole = !name.empty() && name.size() <= 4 &&
                     name.find_first_not_of("0123456789") == std::string::npos;
  const size_t place = whole ? std::stoul(name) : 0;
  if (place == 0) {
    std::string shown;
    for (char c : name.substr(0, 20)) shown += (c >= 32 && c < 127) ? c : '?';
    reason = "'" + shown + "' is not last, record or a place in the list (1 is the newest)";
    return std::nullopt;
  }
  if (place > games.size()) {
    reason = "only " + std::to_string(games.size()) + " kept game" +
             (games.size() == 1 ? "" : "s") + ", no game " + std::to_string(place);
    return std::nullopt;
  }
  return games[place - 1];
}

std::string describe_kept_game(size_t place, const KeptGame& game) {
  std::tm t{};
  ::localtime_r(&game.started, &t);
  char when[32];
  std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &t);
  // The fraction is dropped: 2000 ticks are 109.85 seconds, shown as 1:49.
  const auto seconds =
      static_cast<uint64_t>(static_cast<double>(game.last_tick) / ticks_per_second);
  char length[32];
  std::snprintf(length, sizeof length, "%3llu:%02llu",
                static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  std::string modes;
  for (int mode : game.modes) modes += (modes.empty() ? "" : ",") + std::to_string(mode);
  if (modes.empty()) modes = "-";
  char line[160];
  std::snprintf(
      line, sizeof line, "%3zu  %s  %s  mode %-5s  %s", place, when, length, modes.c_str(),
      game.best_level == 0 ? "practice" : ("level " + std::to_string(game.best_level)).c_str());
  std::string out = line;
  if (game.holds_record)
    out += "  holds the record";
  else if (game.raised_record)
    out += "  raised the record";
  return out;
}

int create_kept_game_file(const std::string& folder, std::time_t started, std::string& name,
                          std::string& why) {
  // Sessions started in the same second, and the later parts of one session, share a start time,
  // so a name already taken leads to the next number. A failure to begin the output ends the
  // search at once; after 100 numbers the last reason stands in `why`.
  for (int number = 0; number < 100; ++number) {
    name = name_for(started, number);
    OutputFile out;
    std::string path = folder;
    path += '/';
    path += name;
    if (!begin_output(out, path, why)) return -1;
    ::fchmod(out.fd, 0600);
    // In place from its first line, never over a game kept already; held while
    // the session writes it, so that no other session prunes it.
    if (place_output(out, Existing::keep, why)) {
      ::flock(out.fd, LOCK_EX | LOCK_NB);
      return out.fd;
    }
  }
  return -1;
}

std::string game_folder_line(const std::string& game_folder) {
  std::string line(game_folder_note);
  line += game_folder;
  // A newline in the path would split the note in two. The cast matters where char is signed:
  // bytes of 128 and up, as in UTF-8 names, would otherwise be negative and be refused.
  const bool plain = std::all_of(game_folder.begin(), game_folder.end(),
                                 [](char c) { return static_cast<unsigned char>(c) >= 32; });
  return plain && !game_folder.empty() && line.size() <= longest_key_script_line ? line : "";
}

void prune_kept_games(int folder, const std::string& own) {
  struct Written {
    std::string name;
    timespec when;
  };
  std::vector<Written> files;
  // Stays zero when `own` is not among the files; any file written after 1970 then counts as later
  // and is left.
  timespec own_written{};
  for (std::string& name : kept_names(folder, nullptr)) {
    struct stat st {};
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (name == own) own_written = st.st_mtim;
    files.push_back({std::move(name), st.st_mtim});
  }
  auto later = [](const timespec& a, const timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
  };
  // Write time decides, not the name. Files with equal times keep the order of kept_names, newest
  // name first.
  std::stable_sort(files.begin(), files.end(),
                   [&](const Written& a, const Written& b) { return later(a.when, b.when); });
  size_t record_games = 0;
  // The 20 last written stay without being opened. Of 45 files, 25 are looked at here: if 22 of
  // them raised the record, the first 20 of those stay, and the other 2 go with the 3 that did
  // not.
  for (size_t i = kept_recent_games; i < files.size(); ++i) {
    const std::string& name = files[i].name;
    if (name == own || later(files[i].when, own_written)) continue;
    std::string reason;
    const std::optional<KeptGame> game = read_kept_game(folder, name, reason);
    // The count goes up only for games that raised the record, because && stops before it for the
    // others. A file that does not parse has no claim to stay and goes on to removal.
    if (game && game->raised_record && record_games++ < kept_record_games) continue;
    remove_unless_held(folder, name);
  }
}

KeptGamesUpkeep kept_games_folder_upkeep() {
  KeptGamesUpkeep upkeep;
  upkeep.make_parents = make_parents;
  // The writer calls this after its new file is made, so that file is already one of those
  // counted.
  upkeep.prune = prune_kept_games;
  upkeep.moves_on = true;
  upkeep.notes_game_folder = true;
  return upkeep;
}
