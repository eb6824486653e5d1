// The command line. No arguments: the game in a window, exactly as it always
// played. --headless --replay SCRIPT: the same program on the virtual clock.
#include "app/cli.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "app/board_answers.h"
#include "app/game_folder.h"
#include "app/hall_of_fame.h"
#include "app/kept_game_record.h"
#include "app/key_link.h"
#include "app/movie.h"
#include "app/options.h"
#include "app/output_check.h"
#include "app/png_file.h"
#include "app/session.h"
#include "app/sprite_sheet_search.h"
#include "app/window_entry.h"
#include "platform/backend.h"
#include "platform/file_safety.h"
#include "platform/output_file.h"
#include "platform/png.h"
#include "platform/session/headless.h"
#include "platform/session/kept_games.h"
#include "platform/session/key_script.h"

#ifndef FLUMB_VERSION
#error "FLUMB_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace fs = std::filesystem;

namespace {

constexpr int bad_usage = 2;
// What a board takes as one sending; a kept game is far smaller.
constexpr size_t longest_sent_game = 256 * 1024;

const char* const usage_text =
    "usage: flumberdash [--fullscreen] [--record FILE | --record-over FILE] [--replay FILE]\n"
    "                   [--trace FILE] [--config FILE | --no-config]\n"
    "       flumberdash --headless --replay SCRIPT [--screenshot PNG]\n"
    "                   [--screenshot-at TICK:PNG]... [--until TICK] [--trace FILE]\n"
    "                   [--data DIR] [--report-games]\n"
    "                   [--movie GIF [--movie-from TICK] [--movie-to TICK] [--movie-scale N]]\n"
    "       flumberdash --link SCRIPT --base URL\n"
    "       flumberdash --games\n"
    "       flumberdash --send GAME --board URL --name NAME\n"
    "       flumberdash --board URL\n"
    "       flumberdash --day URL [--fullscreen] [--record FILE | --record-over FILE]\n"
    "\n"
    "Without options the game opens in a window.\n"
    "  --headless             run without a window, on a virtual clock\n"
    "  --replay SCRIPT        play the keys of a key script; in the window against a\n"
    "                         copy of the record, which the replay never changes.\n"
    "                         SCRIPT may be a link to a game (an address with #keys=)\n"
    "  --link SCRIPT          print a link that plays SCRIPT on the page at --base URL;\n"
    "                         SCRIPT may be a kept game as --watch takes it (./NAME\n"
    "                         for a file of such a name). A game past four hours\n"
    "                         has no link\n"
    "  --games                list the kept games, newest first: every window session\n"
    "                         in which a game was played (the last 20, and those that\n"
    "                         raised the record), in $XDG_STATE_HOME/flumberdash/games\n"
    "  --watch GAME           play a kept game as --replay plays a script: last, record\n"
    "                         (the game that set the record) or its place in --games\n"
    "  --send GAME           send a kept game (as --watch names it) to the hall of fame\n"
    "                         at --board URL under --name NAME (1 to 16 characters):\n"
    "                         prints its place, or why the board refused it\n"
    "  --board URL            alone: list the hall of fame's top 10 of each mode\n"
    "  --day URL              play the day's game of the board at URL: every game of\n"
    "                         the day starts at the same tick, and ranks on the day's board\n"
    "  --record FILE          write the keys of this session as a key script; an\n"
    "                         existing FILE is never replaced\n"
    "  --record-over FILE     the same, replacing FILE if it exists\n"
    "  --screenshot PNG       save the picture at the end of the run\n"
    "  --screenshot-at T:PNG  save the picture when the clock reaches tick T\n"
    "  --until TICK           end a headless run at this tick\n"
    "  --data DIR             read the sprite sheet from DIR (without it a headless run\n"
    "                         looks here, in the game's folder, then in the installed data)\n"
    "  --report-games         print each game's start, levels and end with their ticks\n"
    "  --movie GIF            save the run as an animated GIF, at the timer's pace\n"
    "  --movie-from TICK      start the movie at this tick (default 0)\n"
    "  --movie-to TICK        end it at this tick (default: the end of the run, or two\n"
    "                         seconds after the picture last changed, if sooner)\n"
    "  --movie-scale N        each pixel N x N in the movie (1 to 8, default 1)\n"
    "  --trace FILE           write one line of game state per play pass\n"
    "  --fullscreen           start in fullscreen, this time (Alt+Enter or F11 toggles)\n"
    "  --config FILE          read the settings from FILE, written with commented\n"
    "                         defaults when there is none and never again; the\n"
    "                         window's place is then not remembered\n"
    "                         (default $XDG_CONFIG_HOME/flumberdash/settings.toml)\n"
    "  --no-config            no settings file, and the window's place not remembered\n"
    "                         (kept in $XDG_STATE_HOME/flumberdash/window.toml)\n"
    "  -h, --help, --version\n";

// Every option, for a suggestion when one is mistyped.
const char* const option_names[] = {
    "--headless",      "--replay",      "--record", "--record-over", "--screenshot",
    "--screenshot-at", "--until",       "--data",   "--movie",       "--movie-from",
    "--movie-to",      "--movie-scale", "--trace",  "--fullscreen",  "--config",
    "--no-config",     "--watch",       "--games",  "--link",        "--base",
    "--help",          "--version",     "--send",   "--board",       "--name",
    "--day",           "--report-games"};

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

// The kept games, each file passed over said on stderr, the record's game
// marked; nullopt, with the reason, when the folder is not used.
std::optional<std::vector<KeptGame>> read_kept_games(const fs::path& folder, std::string& reason) {
  std::vector<std::string> passed_over;
  auto listed = list_kept_games(folder, passed_over);
  for (const std::string& line : passed_over)
    std::fprintf(stderr, "flumberdash: %s\n", line.c_str());
  if (auto* why = std::get_if<std::string>(&listed)) {
    reason = *why;
    return std::nullopt;
  }
  std::vector<KeptGame>& games = std::get<std::vector<KeptGame>>(listed);
  mark_record_holders(games);
  return std::move(games);
}

// The kept game an option (--watch, --link) names: its file, and its script.
std::pair<std::string, KeyScript> load_kept_game(const std::string& option,
                                                 const std::string& name) {
  const std::optional<fs::path> folder = kept_games_folder();
  if (!folder) throw UsageError{option + ": no home folder, so no kept games"};
  std::string reason;
  const std::optional<std::vector<KeptGame>> games = read_kept_games(*folder, reason);
  if (!games) throw UsageError{option + ": " + reason};
  const std::optional<KeptGame> game = pick_kept_game(*games, name, reason);
  if (!game) throw UsageError{option + " " + shown(name, 20) + ": " + reason};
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
  std::string reason;
  const std::optional<std::vector<KeptGame>> games = read_kept_games(*folder, reason);
  if (!games) {
    std::fprintf(stderr, "flumberdash: --games: %s\n", reason.c_str());
    return 1;
  }
  if (games->empty()) std::printf("No kept games yet in %s\n", folder->c_str());
  for (size_t i = 0; i < games->size(); ++i)
    std::printf("%s\n", describe_kept_game(i + 1, (*games)[i]).c_str());
  if (!games->empty())
    std::printf(
        "Watch one with flumberdash --watch N (or last, or record); add --headless\n"
        "to run it on the virtual clock.\n");
  return 0;
}

// A kept game to the board: its file as it is, so that the board reads the
// very keys the player played.
int send_kept_game(const std::string& game, const std::string& board, const std::string& name) {
  const std::string path = load_kept_game("--send", game).first;
  std::string reason;
  const std::optional<std::string> keys = read_regular_file(path, longest_sent_game, reason);
  if (!keys) throw UsageError{"--send: cannot read '" + shown(path) + "': " + reason};
  return send_to_board(board, name, *keys);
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
    } else if (a == "--report-games") {
      o.report_games = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--config") {
      o.config = value();
    } else if (a == "--no-config") {
      o.no_config = true;
    } else if (a == "--replay") {
      o.replay = value();
    } else if (a == "--games" || a == "--help" || a == "-h" || a == "--version") {
      throw UsageError{a + " takes no other options"};
    } else if (a == "--watch") {
      o.watch = value();
    } else if (a == "--send") {
      o.send = value();
    } else if (a == "--board") {
      o.board = value();
    } else if (a == "--name") {
      o.name = value();
    } else if (a == "--day") {
      o.day = value();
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
  if (o.send || o.name) {
    if (!o.send || !o.board || !o.name)
      throw UsageError{"--send GAME goes with --board URL --name NAME"};
    if (argc != 7) throw UsageError{"--send GAME --board URL --name NAME takes no other options"};
    if (!acceptable_name(*o.name))
      throw UsageError{"--name must be 1 to 16 characters of text, with no control character"};
    return o;
  }
  if (o.board) {
    if (argc != 3)
      throw UsageError{"--board URL alone lists the hall of fame (--send GAME sends to it)"};
    return o;
  }
  if (o.day && (o.replay || o.watch || o.headless))
    throw UsageError{"--day plays a new game in the window: drop --replay, --watch and --headless"};
  if (o.watch && o.replay) throw UsageError{"give --replay SCRIPT or --watch GAME"};
  if (o.watch) std::tie(o.replay, o.watched) = load_kept_game("--watch", *o.watch);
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
  if (!o.headless && o.report_games) throw UsageError{"--report-games goes with --headless"};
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

// A file's script, or a link's.
KeyScript load_script(const std::string& path) {
  auto read = is_key_link(path) ? read_key_link(path) : read_key_script_file(path, shown(path));
  if (auto* reason = std::get_if<std::string>(&read)) throw UsageError{*reason};
  return std::get<KeyScript>(std::move(read));
}

// What --link takes for a kept game, as --watch does: last, record or a place
// in --games (a file of such a name is ./NAME).
bool names_kept_game(const std::string& name) {
  return name == "last" || name == "record" ||
         (!name.empty() && name.size() <= 4 &&
          name.find_first_not_of("0123456789") == std::string::npos);
}

// The link of a script, a link or a kept game at the base; a game no reader of
// links would take is refused.
void print_link(const Options& o) {
  const std::string& name = *o.link;
  const KeyScript script =
      names_kept_game(name) ? load_kept_game("--link", name).second : load_script(name);
  const std::string fragment = key_link_fragment(script);
  if (const std::optional<std::string> why = refuse_key_link(script, fragment))
    throw UsageError{"--link " + shown(name, 40) + ": " + *why};
  const std::string base = o.base->substr(0, o.base->find('#'));
  std::printf("%s%s\n", base.c_str(), fragment.c_str());
}

Session session_of(Options& o) {
  Session s;
  if (o.replay) s.replay = o.watched ? std::move(o.watched) : load_script(*o.replay);
  if (o.trace) {
    std::error_code e;
    const fs::path whole = fs::absolute(*o.trace, e);
    s.trace = o.trace;
    s.trace_again = e ? *o.trace : whole.string();
    s.trace_name = shown(*o.trace);
  }
  if (o.headless) {
    s.until = o.until;
    s.screenshots_at = o.screenshots_at;
    s.screenshot_at_end = o.screenshot;
    s.report_games = o.report_games;
  } else {
    s.keyboard_after_replay = true;
    // A kept game watched ends where it was closed with the player at the keys.
    s.play_on_at_quit = o.watch.has_value();
    s.record = o.record;
    s.record_over = o.record_over;
  }
  return s;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  // A run killed half-way leaves temporaries that the next run of that output sweeps.
  guard_outputs();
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
  std::unique_ptr<Backend> backend;
  std::unique_ptr<MovieWriter> movie;
  WindowMemory window;
  std::unique_ptr<GameFolder> folder;
  Session session;
  try {
    Options o = parse_options(argc, argv);
    if (o.send) return send_kept_game(*o.send, *o.board, *o.name);
    if (o.board) return list_board(*o.board);
    if (o.link) {
      print_link(o);
      return 0;
    }
    refuse_outputs_over_inputs(o);
    session = session_of(o);
    if (o.day) {
      // The game never waits on a board: out of reach, it is one line and no game.
      std::string why;
      session.start_tick_of_day = fetch_day_start(*o.day, why);
      if (!session.start_tick_of_day) {
        std::fprintf(stderr, "flumberdash: --day: %s\n", why.c_str());
        return 1;
      }
    }
    std::string error;
    if (o.headless) {
      // A run stopped from outside leaves no half-written output.
      abandon_outputs_on_signals();
      if (!find_sprite_sheet(o.data, error)) throw UsageError{error};
      if (o.movie) {
        movie = std::make_unique<MovieWriter>();
        if (!movie->open(*o.movie, error))
          throw UsageError{"cannot write movie '" + shown(o.movie->path) + "'"};
        session.watcher = movie.get();
      }
      backend = std::make_unique<VirtualClock>();
      // A kept game watched leaves no record behind, and shows the player's.
      if (o.watch) {
        folder = std::make_unique<WatchedGameFolder>();
        session.game_folder = folder.get();
      }
    } else {
      backend = open_window_session(o, window, error);
      if (!backend) {
        std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
        return 1;
      }
      folder = std::make_unique<WindowGameFolder>(o.replay.has_value());
      session.game_folder = folder.get();
      // A watched game is one kept already.
      if (!o.replay && window.keep_games)
        if (const std::optional<fs::path> kept = kept_games_folder()) {
          session.keep_games_in = kept->string();
          session.kept_upkeep = kept_games_folder_upkeep();
        }
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "flumberdash: %s\n", e.message.c_str());
    return bad_usage;
  }
  SessionFailure failure;
  const int status = run_session(*backend, std::move(session), failure);
  if (failure.status != 0) {
    if (movie) movie->abandon();
    std::fprintf(stderr, "flumberdash: %s\n", failure.reason.c_str());
    return failure.status;
  }
  backend.reset();
  remember_window(window);
  return status;
}
