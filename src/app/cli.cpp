// The command line. No arguments: the game in a window, exactly as it always
// played. --headless --replay SCRIPT: the same program on the virtual clock.
#include "app/cli.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/key_link.h"
#include "app/movie.h"
#include "app/png_file.h"
#include "game/trace.h"
#include "platform/backend.h"
#include "platform/file_safety.h"
#include "platform/files.h"
#include "platform/game_directory.h"
#include "platform/png.h"
#include "platform/program.h"
#include "platform/session/headless.h"
#include "platform/session/input_gate.h"
#include "platform/session/kept_games.h"
#include "platform/session/key_script.h"
#include "shell/main_loop.h"
#ifdef FLUMB_HAVE_SDL
#include "app/settings.h"
#include "app/window_module.h"
#include "app/window_state.h"
#endif

#ifndef FLUMB_VERSION
#error "FLUMB_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int bad_usage = 2;
constexpr const char* sprite_sheet_name = "flumb.spr";

const char* const usage_text =
    "usage: flumberdash [--fullscreen] [--record FILE | --record-over FILE] [--replay FILE]\n"
    "                   [--trace FILE] [--config FILE | --no-config]\n"
    "       flumberdash --headless --replay SCRIPT [--screenshot PNG]\n"
    "                   [--screenshot-at TICK:PNG]... [--until TICK] [--trace FILE]\n"
    "                   [--data DIR]\n"
    "                   [--movie GIF [--movie-from TICK] [--movie-to TICK] [--movie-scale N]]\n"
    "       flumberdash --link SCRIPT --base URL\n"
    "       flumberdash --games\n"
    "\n"
    "Without options the game opens in a window.\n"
    "  --headless             run without a window, on a virtual clock\n"
    "  --replay SCRIPT        play the keys of a key script; in the window against a\n"
    "                         copy of the record, which the replay never changes.\n"
    "                         SCRIPT may be a link to a game (an address with #keys=)\n"
    "  --link SCRIPT          print a link that plays SCRIPT on the page at --base URL\n"
    "  --games                list the kept games, newest first: every window session\n"
    "                         in which a game was played (the last 20, and those that\n"
    "                         raised the record), in $XDG_STATE_HOME/flumberdash/games\n"
    "  --watch GAME           play a kept game as --replay plays a script: last, record\n"
    "                         (the last that raised it) or its place in --games\n"
    "  --record FILE          write the keys of this session as a key script; an\n"
    "                         existing FILE is never replaced\n"
    "  --record-over FILE     the same, replacing FILE if it exists\n"
    "  --screenshot PNG       save the picture at the end of the run\n"
    "  --screenshot-at T:PNG  save the picture when the clock reaches tick T\n"
    "  --until TICK           end a headless run at this tick\n"
    "  --data DIR             read the sprite sheet from DIR (without it a headless run\n"
    "                         looks here, in the game's folder, then in the installed data)\n"
    "  --movie GIF            save the run as an animated GIF, at the timer's pace\n"
    "  --movie-from TICK      start the movie at this tick (default 0)\n"
    "  --movie-to TICK        end it at this tick (default: the end of the run, or two\n"
    "                         seconds after the picture last changed, if sooner)\n"
    "  --movie-scale N        each pixel N x N in the movie (1 to 8, default 1)\n"
    "  --trace FILE           write one line of game state per play pass\n"
    "  --fullscreen           start in fullscreen, this time (Alt+Enter or F11 toggles)\n"
    "  --config FILE          read the settings from FILE, written with commented\n"
    "                         defaults when there is none and never again\n"
    "                         (default $XDG_CONFIG_HOME/flumberdash/settings.toml)\n"
    "  --no-config            no settings file, and the window's place not remembered\n"
    "                         (kept in $XDG_STATE_HOME/flumberdash/window.toml)\n"
    "  -h, --help, --version\n";

// Every option, for a suggestion when one is mistyped.
const char* const option_names[] = {
    "--headless", "--replay",     "--record", "--record-over", "--screenshot", "--screenshot-at",
    "--until",    "--data",       "--movie",  "--movie-from",  "--movie-to",   "--movie-scale",
    "--trace",    "--fullscreen", "--config", "--no-config",   "--help",       "--version"};

struct Options {
  bool headless = false;
  bool fullscreen = false;
  bool record_over = false;  // --record-over: an existing file may be replaced
  bool no_config = false;
  std::optional<std::string> config;
  std::optional<std::string> replay, record, trace, screenshot;
  std::optional<std::string> link, base;  // --link SCRIPT --base URL
  std::optional<std::string> watch;       // a kept game ...
  std::optional<KeyScript> watched;       // ... and its keys
  std::vector<std::pair<uint64_t, std::string>> screenshots_at;
  std::optional<uint64_t> until;
  std::optional<std::string> data;  // where a headless run reads the sprite sheet
  std::optional<MovieOptions> movie;
  std::optional<uint64_t> movie_from, movie_to;
  std::optional<int> movie_scale;
};

struct UsageError {
  std::string message;
};

// A piece of the command line or a path, fit for a one-line message.
std::string shown(const std::string& s, size_t limit = 60) {
  std::string out;
  for (char c : s.substr(0, limit)) out += (c >= 32 && c < 127) ? c : '?';
  if (s.size() > limit) out += "...";
  return out;
}

// The sprite sheet of a headless run, where the window would find it: here,
// then the game's own folder, then the installed data; or only in --data DIR.
// Only the sheet is read from there: the record stays here.
void find_sprite_sheet(const std::optional<std::string>& data_dir) {
  std::vector<fs::path> folders{data_dir.value_or(".")};
  if (!data_dir) {
    if (std::optional<fs::path> user = user_data_directory()) folders.push_back(*user);
    for (const fs::path& shipped : shipped_data_directories()) folders.push_back(shipped);
  }
  std::string looked_in;
  for (size_t i = 0; i < folders.size(); ++i) {
    std::error_code e;
    const fs::path sheet = folders[i] / sprite_sheet_name;
    if (fs::is_regular_file(sheet, e)) {
      if (i > 0 || data_dir) keep_file_at(sprite_sheet_name, sheet.string());
      return;
    }
    if (i > 0) looked_in += i + 1 == folders.size() ? " or " : ", ";
    looked_in += data_dir || i > 0 ? shown(folders[i].string(), 100) : "the current folder";
  }
  throw UsageError{std::string("no ") + sprite_sheet_name + " in " + looked_in};
}

// The number of letters to add, drop or change to make one word the other.
size_t edit_distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The option a mistyped one was most likely meant to be, when one is close.
std::string unknown_option(const std::string& typed) {
  const char* nearest = nullptr;
  size_t best = 3;  // more letters wrong than this is another word
  for (const char* name : option_names) {
    const size_t d = edit_distance(typed, name);
    if (d < best) {
      best = d;
      nearest = name;
    }
  }
  if (nearest == nullptr) return "unknown option '" + shown(typed) + "' (try --help)";
  return "unknown option '" + shown(typed) + "'; did you mean " + nearest + "?";
}

// A file the program reads and writes must be a file in a folder that is there:
// said at the start, like any other mistake on the command line.
void check_file_option(const char* option, const std::string& path) {
  std::error_code e;
  const fs::path file(path);
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (path.empty()) throw UsageError{std::string(option) + " needs a file name"};
  if (fs::is_directory(file, e))
    throw UsageError{std::string(option) + ": '" + shown(path) + "' is a folder"};
  if (!fs::is_directory(folder, e))
    throw UsageError{std::string(option) + ": no folder '" + shown(folder.string()) + "' for '" +
                     shown(path) + "'"};
}

uint64_t parse_tick(const std::string& text, const std::string& what) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{what + " '" + shown(text) + "' is not a whole number of ticks"};
  const uint64_t value = std::stoull(text);
  if (value > 1000000000) throw UsageError{what + " '" + shown(text) + "' is too large"};
  return value;
}

// The kept games, each file passed over said on stderr.
std::vector<KeptGame> read_kept_games(const fs::path& folder) {
  std::vector<std::string> passed_over;
  std::vector<KeptGame> games = list_kept_games(folder, passed_over);
  for (const std::string& line : passed_over)
    std::fprintf(stderr, "flumberdash: %s\n", line.c_str());
  return games;
}

// The kept game --watch names: its file, and its script.
std::pair<std::string, KeyScript> load_kept_game(const std::string& name) {
  const std::optional<fs::path> folder = kept_games_folder();
  if (!folder) throw UsageError{"--watch: no home folder, so no kept games"};
  std::string reason;
  const std::optional<KeptGame> game = pick_kept_game(read_kept_games(*folder), name, reason);
  if (!game) throw UsageError{"--watch " + shown(name, 20) + ": " + reason};
  auto script = read_kept_script(*folder, game->name);
  if (auto* why = std::get_if<std::string>(&script)) throw UsageError{*why};
  return {(*folder / game->name).string(), std::get<KeyScript>(std::move(script))};
}

int list_games() {
  const std::optional<fs::path> folder = kept_games_folder();
  if (!folder) {
    std::fputs("flumberdash: no home folder, so no kept games\n", stderr);
    return 1;
  }
  const std::vector<KeptGame> games = read_kept_games(*folder);
  if (games.empty()) std::printf("No kept games yet in %s\n", folder->c_str());
  bool holder_seen = false;
  for (size_t i = 0; i < games.size(); ++i) {
    const bool holds = games[i].raised_record && !holder_seen;
    holder_seen = holder_seen || holds;
    std::printf("%s\n", describe_kept_game(i + 1, games[i], holds).c_str());
  }
  if (!games.empty())
    std::printf(
        "Watch one with flumberdash --watch N (or last, or record); add --headless\n"
        "to run it on the virtual clock.\n");
  return 0;
}

Options parse_options(int argc, char** argv) {
  Options o;
  const std::vector<std::string> args(argv + 1, argv + argc);
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
      return args[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--config") {
      o.config = value();
    } else if (a == "--no-config") {
      o.no_config = true;
    } else if (a == "--replay") {
      o.replay = value();
    } else if (a == "--games") {
      throw UsageError{"--games takes no other options"};
    } else if (a == "--watch") {
      o.watch = value();
    } else if (a == "--link") {
      o.link = value();
    } else if (a == "--base") {
      o.base = value();
    } else if (a == "--record" || a == "--record-over") {
      if (o.record) throw UsageError{"give one --record or --record-over"};
      o.record = value();
      o.record_over = a == "--record-over";
    } else if (a == "--trace") {
      o.trace = value();
    } else if (a == "--screenshot") {
      o.screenshot = value();
    } else if (a == "--screenshot-at") {
      const std::string v = value();
      const size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 == v.size())
        throw UsageError{"--screenshot-at takes TICK:PNG, not '" + shown(v) + "'"};
      o.screenshots_at.emplace_back(parse_tick(v.substr(0, colon), "--screenshot-at tick"),
                                    v.substr(colon + 1));
    } else if (a == "--data") {
      o.data = value();
    } else if (a == "--until") {
      o.until = parse_tick(value(), "--until");
    } else if (a == "--movie") {
      o.movie.emplace();
      o.movie->path = value();
    } else if (a == "--movie-from") {
      o.movie_from = parse_tick(value(), "--movie-from");
    } else if (a == "--movie-to") {
      o.movie_to = parse_tick(value(), "--movie-to");
    } else if (a == "--movie-scale") {
      const std::string v = value();
      if (v.size() != 1 || v[0] < '1' || v[0] > '8')
        throw UsageError{"--movie-scale '" + shown(v) + "' is not a whole number from 1 to 8"};
      o.movie_scale = v[0] - '0';
    } else {
      throw UsageError{unknown_option(a)};
    }
  }
  if (o.link || o.base) {
    if (!o.link || !o.base) throw UsageError{"--link SCRIPT goes with --base URL"};
    if (argc != 5) throw UsageError{"--link SCRIPT --base URL takes no other options"};
    return o;
  }
  if (o.watch && o.replay) throw UsageError{"give --replay SCRIPT or --watch GAME"};
  if (o.watch) std::tie(o.replay, o.watched) = load_kept_game(*o.watch);
  if (o.headless && !o.replay) throw UsageError{"--headless needs --replay SCRIPT"};
  if (o.data && !o.headless)
    throw UsageError{"--data goes with --headless; the window finds its own folder"};
  if (o.headless && o.record)
    throw UsageError{"--record records a window session; drop --headless"};
  if (o.record) check_file_option("--record", *o.record);
  if (o.config && o.no_config) throw UsageError{"give --config FILE or --no-config"};
  if (o.config) check_file_option("--config", *o.config);
  if (o.record && !o.record_over) {
    std::error_code e;
    const fs::file_type type = fs::symlink_status(*o.record, e).type();
    if (type != fs::file_type::not_found && type != fs::file_type::none)
      throw UsageError{"--record: '" + shown(*o.record) + "' exists; --record-over replaces it"};
  }
  if (!o.headless && (o.screenshot || !o.screenshots_at.empty() || o.until || o.movie))
    throw UsageError{"--screenshot, --screenshot-at, --until and --movie go with --headless"};
  if (!o.movie && (o.movie_from || o.movie_to || o.movie_scale))
    throw UsageError{"--movie-from, --movie-to and --movie-scale go with --movie GIF"};
  if (o.movie) {
    o.movie->from = o.movie_from.value_or(0);
    o.movie->to = o.movie_to;
    o.movie->scale = o.movie_scale.value_or(1);
    if (o.movie_to && *o.movie_to <= o.movie->from)
      throw UsageError{"--movie-to must come after --movie-from"};
  }
  return o;
}

struct FileId {
  dev_t device;
  ino_t inode;
};

std::optional<FileId> id_of(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

// An output over one of the program's own inputs would destroy it before it is
// read, or while: the sheet, the record, the replayed script. Told by device
// and inode, so another name or a link for the same file is caught too.
void refuse_outputs_over_inputs(const Options& o) {
  std::vector<std::pair<const char*, std::string>> inputs{{"the sprite sheet", "flumb.spr"},
                                                          {"the record", "flumb.yah"}};
  if (o.replay) inputs.emplace_back("the key script replayed", *o.replay);
  if (o.data) inputs.emplace_back("the sprite sheet", (fs::path(*o.data) / sprite_sheet_name));
  // The game's own folder: the window plays there, a headless run may read its sheet.
  if (const std::optional<fs::path> user = user_data_directory()) {
    inputs.emplace_back("the sprite sheet", (*user / "flumb.spr").string());
    inputs.emplace_back("the record", (*user / "flumb.yah").string());
  }
  std::vector<std::pair<const char*, std::string>> outputs;
  if (o.trace) outputs.emplace_back("--trace", *o.trace);
  if (o.record) outputs.emplace_back(o.record_over ? "--record-over" : "--record", *o.record);
  if (o.screenshot) outputs.emplace_back("--screenshot", *o.screenshot);
  for (const auto& [tick, path] : o.screenshots_at) outputs.emplace_back("--screenshot-at", path);
  if (o.movie) outputs.emplace_back("--movie", o.movie->path);
  for (const auto& [option, output] : outputs) {
    const std::optional<FileId> out = id_of(output);
    if (!out) continue;
    for (const auto& [what, input] : inputs) {
      const std::optional<FileId> in = id_of(input);
      if (in && in->device == out->device && in->inode == out->inode)
        throw UsageError{std::string(option) + " '" + shown(output) + "' is " + what +
                         "; it would be overwritten"};
    }
  }
}

// A file's script, or a link's.
KeyScript load_script(const std::string& path) {
  auto read = is_key_link(path) ? read_key_link(path) : read_key_script_file(path, shown(path));
  if (auto* reason = std::get_if<std::string>(&read)) throw UsageError{*reason};
  return std::get<KeyScript>(std::move(read));
}

// A window replay plays against a private copy of the record as it stood when
// the replay started, so watching a game never changes the player's own. Only
// the record moves: screenshots and the help file stay in the game's folder.
class PrivateRecord {
 public:
  PrivateRecord() = default;
  PrivateRecord(const PrivateRecord&) = delete;
  PrivateRecord& operator=(const PrivateRecord&) = delete;
  ~PrivateRecord() {
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  // Copies the record of the current folder, if there is one. False, with a
  // one-line reason, when no private copy can be made.
  bool make(std::string& error) {
    std::error_code e;
    std::string pattern = (fs::temp_directory_path(e) / "flumberdash-replay-XXXXXX").string();
    if (e || ::mkdtemp(pattern.data()) == nullptr) {
      error = "cannot make a private folder for the replay's record: " +
              std::string(std::strerror(e ? e.value() : errno));
      return false;
    }
    folder_ = pattern;
    const fs::path copy = folder_ / record_name;
    if (fs::is_regular_file(record_name, e)) fs::copy_file(record_name, copy, e);
    if (e) {
      error = "cannot copy the record for the replay: " + e.message();
      return false;
    }
    keep_file_at(record_name, copy.string());
    copy_ = copy;
    std::error_code ignored;
    std::string reason;
    original_ = fs::exists(copy, ignored) ? read_regular_file(copy, largest_text_file, reason)
                                          : std::nullopt;
    return true;
  }

  // The copy as it was made: a replay that starts over finds the record it started with.
  void put_back() const {
    if (copy_.empty()) return;
    std::error_code ignored;
    std::string failed_on;
    if (!original_)
      fs::remove(copy_, ignored);
    else
      write_file_into_place(copy_.string(), *original_, Existing::replace, failed_on);
  }

 private:
  static constexpr const char* record_name = "flumb.yah";
  fs::path folder_, copy_;
  std::optional<std::string> original_;
};

#ifdef FLUMB_HAVE_SDL
// What the window remembers between runs, and where it opened this one.
struct WindowMemory {
  std::optional<fs::path> path;  // none with --no-config
  WindowPlace remembered, at_exit;
  bool opened_fullscreen = false;
};

// What the window opens with: the player's settings over what it remembers.
// The settings file is written, with its defaults, only when there is none.
WindowOptions window_options(const Options& o, WindowMemory& memory) {
  std::optional<fs::path> settings_path;
  if (o.config) {
    std::error_code e;
    settings_path = fs::absolute(*o.config, e);  // the game changes folder later
  } else if (!o.no_config) {
    settings_path = default_settings_path();
  }
  Settings settings;
  if (settings_path) {
    std::vector<std::string> complaints;
    settings = read_settings(*settings_path, complaints);
    for (const std::string& c : complaints) std::fprintf(stderr, "flumberdash: %s\n", c.c_str());
    std::error_code e;
    if (fs::symlink_status(*settings_path, e).type() == fs::file_type::not_found) {
      std::string error;
      if (!write_default_settings(*settings_path, error))
        std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
    }
  }
  if (!o.no_config) memory.path = default_window_state_path();
  if (memory.path) memory.remembered = read_window_state(*memory.path);
  WindowOptions w;
  w.settings = settings.window;
  w.settings.place = place_to_open(settings.place, memory.remembered);
  w.place_at_exit = &memory.at_exit;
  // --fullscreen is for this run: it is not what the window remembers.
  w.fullscreen = o.fullscreen || w.settings.place.fullscreen;
  memory.opened_fullscreen = w.fullscreen;
  return w;
}

// What the player left the window at, for the next start.
void remember_window(const WindowMemory& memory) {
  if (!memory.path || memory.at_exit.width <= 0) return;
  const WindowPlace keep =
      place_to_remember(memory.remembered, memory.opened_fullscreen, memory.at_exit);
  std::string error;
  if (keep != memory.remembered && !write_window_state(*memory.path, keep, error))
    std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
}
#endif

// A replay that goes back starts the program over: everything as it was at
// the start, the trace too, and the gate replays up to the tick jumped to.
int run_program(const std::optional<std::string>& trace, const PrivateRecord& record) {
  for (;;) {
    try {
      try {
        run_game_program();
      } catch (const std::bad_alloc&) {
        fatal_error("Out of memory");
      }
    } catch (const ProgramEnd& end) {
      close_trace();
      return final_status(end.status);
    } catch (const ReplayRestart&) {
      close_trace();
      restart_platform();
      reset_run_state();
      record.put_back();
      if (trace) open_trace(*trace);
    }
  }
}

}  // namespace

int run_command_line(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::fputs(usage_text, stdout);
    return 0;
  }
  if (argc == 2 && std::string(argv[1]) == "--games") return list_games();
  if (argc == 2 && std::string(argv[1]) == "--version") {
    std::printf("flumberdash %s\n", FLUMB_VERSION);
    return 0;
  }
  set_png_writer(write_png_file);
  std::unique_ptr<Backend> backend_in_use;
  std::unique_ptr<MovieWriter> movie;
#ifdef FLUMB_HAVE_SDL
  WindowMemory window_memory;
#endif
  PrivateRecord private_record;
  std::optional<std::string> trace_path;  // where the trace starts over, after a change of folder
  try {
    Options o = parse_options(argc, argv);
    if (o.link) {
      const std::string base = o.base->substr(0, o.base->find('#'));
      std::printf("%s%s\n", base.c_str(), key_link_fragment(load_script(*o.link)).c_str());
      return 0;
    }
    refuse_outputs_over_inputs(o);
    if (o.trace) {
      std::error_code e;
      const fs::path whole = fs::absolute(*o.trace, e);
      trace_path = e ? *o.trace : whole.string();
    }
    GateOptions gate;
    if (o.replay) gate.script = o.watched ? std::move(o.watched) : load_script(*o.replay);
    if (o.headless) {
      find_sprite_sheet(o.data);
      gate.until = headless_end(*gate.script, o.until);
      gate.screenshots_at = o.screenshots_at;
      gate.screenshot_at_end = o.screenshot;
      if (o.movie) {
        movie = std::make_unique<MovieWriter>();
        std::string error;
        if (!movie->open(*o.movie, error))
          throw UsageError{"cannot write movie '" + shown(o.movie->path) + "'"};
        gate.watcher = movie.get();
      }
      backend_in_use = std::make_unique<VirtualClock>();
    } else {
#ifdef FLUMB_HAVE_SDL
      WindowOptions w = window_options(o, window_memory);
      w.hold_farewell = !o.replay;  // a replay watched ends by itself
      std::string error;
      backend_in_use = open_window_from_module(w, error);
      if (!backend_in_use) {
        std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
        return 1;
      }
      gate.start_tick_of_day = backend_in_use->start_tick_of_day();
      gate.keyboard_after_script = true;
      gate.record = o.record;
      gate.record_over = o.record_over;
      // A watched game is one kept already.
      if (!o.replay && w.settings.keep_games)
        if (const std::optional<fs::path> kept = kept_games_folder()) gate.keep_games_in = *kept;
#else
      std::fprintf(stderr, "flumberdash: built without the window backend; use --headless\n");
      return 1;
#endif
    }
    std::string error;
    if (!input_gate().start(*backend_in_use, std::move(gate), error)) {
      if (movie) movie->abandon();
      throw UsageError{error};
    }
    if (o.trace && !open_trace(*o.trace)) {
      const int reason = errno;
      if (movie) movie->abandon();
      throw UsageError{"cannot write trace '" + shown(*o.trace) + "': " + std::strerror(reason)};
    }
#ifdef FLUMB_HAVE_SDL
    // Files named on the command line are open: now the game's own folder.
    if (!o.headless) enter_game_directory();
#endif
    if (!o.headless && o.replay && !private_record.make(error)) {
      std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
      return 1;
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "flumberdash: %s\n", e.message.c_str());
    return bad_usage;
  }
  const int status = run_program(trace_path, private_record);
#ifdef FLUMB_HAVE_SDL
  backend_in_use.reset();
  remember_window(window_memory);
#endif
  return status;
}
