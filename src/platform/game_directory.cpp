#include "platform/game_directory.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include "platform/file_safety.h"

namespace fs = std::filesystem;

namespace {

// fill_user_directory compares these by pointer, not by text, so its loop must run over these very
// constants.
constexpr const char* sheet = "flumb.spr";
constexpr const char* record = "flumb.yah";
constexpr const char* help = "FLUMB.TXT";

bool has_file(const fs::path& dir, const char* name) {
  std::error_code e;
  return fs::is_regular_file(dir / name, e);
}

// The shipped files are a few kilobytes; a few megabytes is already no such file.
constexpr size_t largest_copied_file = 16u << 20;

// A file that cannot be read or is over the limit counts as different, which makes
// fill_user_directory copy it again.
bool same_content(const fs::path& a, const fs::path& b) {
  std::string reason;
  const std::optional<std::string> in_a = read_regular_file(a, largest_copied_file, reason);
  const std::optional<std::string> in_b = read_regular_file(b, largest_copied_file, reason);
  return in_a && in_b && *in_a == *in_b;
}

// Under a fresh temporary name first, so a half-copied file is never taken for
// the real one and no link in the folder is written through. The record is
// never put over one that appeared meanwhile.
bool copy_in(const fs::path& from, const fs::path& to, Existing existing, std::string& reason) {
  // On failure reason comes from the read, or else from the errno-style code of the write.
  const std::optional<std::string> content = read_regular_file(from, largest_copied_file, reason);
  if (!content) return false;
  std::string failed_on;
  const int error = write_file_into_place(to, *content, existing, failed_on);
  if (error != 0) reason = std::strerror(error);
  return error == 0;
}

// $VARIABLE/flumberdash, or ~/FALLBACK/flumberdash. A relative value is to be
// ignored, as the base directory rules say.
std::optional<fs::path> xdg_directory(const char* variable, const char* fallback) {
  // With HOME=/home/user, XDG_DATA_HOME=/data gives /data/flumberdash, while the relative value
  // "data" or none at all gives /home/user/.local/share/flumberdash.
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return fs::path(value) / "flumberdash";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  return fs::path(home) / fallback / "flumberdash";
}

}  // namespace

std::optional<fs::path> user_data_directory() {
  return xdg_directory("XDG_DATA_HOME", ".local/share");
}

std::optional<fs::path> user_state_directory() {
  return xdg_directory("XDG_STATE_HOME", ".local/state");
}

std::optional<fs::path> user_config_directory() {
  return xdg_directory("XDG_CONFIG_HOME", ".config");
}

std::vector<fs::path> shipped_data_directories() {
  std::vector<fs::path> dirs;
  std::error_code e;
  const fs::path program = fs::read_symlink("/proc/self/exe", e);
  if (!e) dirs.push_back(program.parent_path().parent_path() / "share" / "flumberdash");
#ifdef FLUMB_SOURCE_DATA_DIR
  // The record a build starts a game folder with is its own fresh one: the one
  // in data/ is rewritten whenever the game is played there.
  dirs.emplace_back(FLUMB_FRESH_RECORD_DIR);
  dirs.emplace_back(FLUMB_SOURCE_DATA_DIR);
  dirs.push_back(fs::path(FLUMB_SOURCE_DATA_DIR).parent_path());  // FLUMB.TXT sits at the top
#endif
  return dirs;
}

bool fill_user_directory(const fs::path& user_dir, const std::vector<fs::path>& sources,
                         std::string& error, std::vector<std::string>* notes) {
  // Each file is looked up by itself, so the help may come from another folder than the sheet; the
  // order of sources decides between duplicates.
  const auto first_with = [&](const char* name) -> std::optional<fs::path> {
    for (const fs::path& dir : sources)
      if (has_file(dir, name)) return dir / name;
    return std::nullopt;
  };
  const std::optional<fs::path> shipped_sheet = first_with(sheet);
  if (!shipped_sheet) {
    // A user folder that already has a sheet is playable without any shipped copy, and is then
    // left exactly as it is.
    if (has_file(user_dir, sheet)) return true;
    error = "no flumb.spr here, in " + user_dir.string() + " or where the game is installed";
    return false;
  }
  std::error_code e;
  // A folder that already exists is no error here and leaves e clear.
  fs::create_directories(user_dir, e);
  if (e) {
    error = "cannot create " + user_dir.string() + ": " + e.message();
    return false;
  }
  // The sheet and the help are ours and follow the installed copies; the
  // record is the player's and is only ever put there when missing.
  for (const char* name : {sheet, record, help}) {
    const std::optional<fs::path> from = first_with(name);
    if (!from) continue;
    const bool present = has_file(user_dir, name);
    // A missing file is always copied. One that is present is kept if it is the record, whatever
    // it holds, or if it equals the shipped copy.
    if (present && (name == record || same_content(*from, user_dir / name))) continue;
    std::string reason;
    if (!copy_in(*from, user_dir / name, name == record ? Existing::keep : Existing::replace,
                 reason)) {
      error = "cannot copy " + std::string(name) + " into " + user_dir.string() + ": " + reason;
      return false;
    }
    if (present && name == sheet && notes != nullptr)
      notes->push_back("flumb.spr in " + user_dir.string() +
                       " differed from the installed one and was put back");
  }
  return true;
}

std::optional<fs::path> enter_game_directory() {
  std::error_code e;
  const fs::path here = fs::current_path(e);
  // An empty result means the folder was not changed, whether because the sheet is here or because
  // something failed; only the failures print to stderr.
  if (!e && has_file(here, sheet)) return std::nullopt;
  std::optional<fs::path> user_dir = user_data_directory();
  std::string error;
  if (!user_dir) {
    error = "no home folder to keep the game's files in";
  } else if (std::vector<std::string> notes;
             fill_user_directory(*user_dir, shipped_data_directories(), error, &notes)) {
    for (const std::string& note : notes) std::fprintf(stderr, "flumberdash: %s\n", note.c_str());
    if (::chdir(user_dir->c_str()) == 0) return user_dir;
    error = "cannot change into " + user_dir->string();
  }
  std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
  return std::nullopt;
}

namespace {

constexpr size_t largest_user_dirs_file = 64 * 1024;

// XDG_PICTURES_DIR="$HOME/Pictures" in user-dirs.dirs, as xdg-user-dir reads it.
std::optional<fs::path> pictures_from_user_dirs(const std::string& home) {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const fs::path file =
      (config != nullptr && config[0] == '/' ? fs::path(config) : fs::path(home) / ".config") /
      "user-dirs.dirs";
  // A few lines; a FIFO, a device or a file of megabytes names no folder.
  std::string why;
  const std::optional<std::string> text = read_regular_file(file, largest_user_dirs_file, why);
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    // The key must start the line, so commented or indented lines are passed over. An empty line
    // fails this first test, which keeps back() from being called on it.
    if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
    // Takes what lies between the quotes: with home /home/user, "$HOME/Pictures" becomes
    // /home/user/Pictures. For a line that is the key alone the length wraps round to the largest
    // size_t, and substr still yields an empty value, refused below.
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.rfind("$HOME", 0) == 0) value.replace(0, 5, home);
    // The first line with the key settles it: a refused value, such as the home folder itself,
    // ends the search, and screenshot_directory goes on to try ~/Pictures.
    if (value.empty() || value[0] != '/' || fs::path(value) == fs::path(home)) return std::nullopt;
    return fs::path(value);
  }
  return std::nullopt;
}

}  // namespace

std::optional<fs::path> screenshot_directory() {
  // Tried in order: the variable, user-dirs.dirs, then ~/Pictures, which must exist. The result is
  // only a path; nothing is created here.
  const char* pictures = std::getenv("XDG_PICTURES_DIR");
  if (pictures != nullptr && pictures[0] == '/') return fs::path(pictures) / "Flumberdash";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') return std::nullopt;
  if (auto named = pictures_from_user_dirs(home)) return *named / "Flumberdash";
  std::error_code e;
  if (fs::is_directory(fs::path(home) / "Pictures", e))
    return fs::path(home) / "Pictures" / "Flumberdash";
  return std::nullopt;
}
