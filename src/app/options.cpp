/*
 * Checks that the options read from the command line make sense together, and throws UsageError at
 * the first mistake. parse_options reads them, then asks check_command whether this is a link,
 * send or board command, which ends the checking. Otherwise check_session settles what is played
 * and where, and check_movie copies the separate movie settings into the movie's own options.
 */
#include "app/options.h"

#include <filesystem>
#include <tuple>

#include "app/board_answers.h"
#include "app/kept_game_commands.h"
#include "app/option_table.h"

namespace fs = std::filesystem;

namespace {

// A file the program reads and writes must be a file in a folder that is there:
// said at the start, like any other mistake on the command line.
void check_file_option(const char* option, const std::string& path) {
  std::error_code e;
  const fs::path file(path);
  // A bare file name has no parent path, so the current folder stands in for it.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (path.empty()) throw UsageError{std::string(option) + " needs a file name"};
  if (fs::is_directory(file, e))
    throw UsageError{std::string(option) + ": '" + shown(path) + "' is a folder"};
  if (!fs::is_directory(folder, e))
    throw UsageError{std::string(option) + ": no folder '" + shown(folder.string()) + "' for '" +
                     shown(path) + "'"};
}

// --link, --send and --board each take their own options and nothing else:
// true when the command line is one of them, checked.
bool check_command(const Options& o, size_t args) {
  if (o.link || o.base) {
    if (!o.link || !o.base) throw UsageError{"--link SCRIPT goes with --base URL"};
    // The count is of words, not options: two options with a value each make four, and --send with
    // its two companions makes six.
    if (args != 4) throw UsageError{"--link SCRIPT --base URL takes no other options"};
    return true;
  }
  if (o.send || o.name) {
    if (!o.send || !o.board || !o.name)
      throw UsageError{"--send GAME goes with --board URL --name NAME"};
    if (args != 6) throw UsageError{"--send GAME --board URL --name NAME takes no other options"};
    if (!acceptable_name(*o.name))
      throw UsageError{"--name must be 1 to 16 characters of text, with no control character"};
    return true;
  }
  if (o.board && args != 2)
    throw UsageError{"--board URL alone lists the hall of fame (--send GAME sends to it)"};
  return o.board.has_value();
}

// What to play, and what goes with a window or with --headless.
void check_session(Options& o) {
  if (o.day && (o.replay || o.watch || o.headless))
    throw UsageError{"--day plays a new game in the window: drop --replay, --watch and --headless"};
  // Has to come before the next line, which fills o.replay from the kept game; afterwards each
  // --watch would look like a clash.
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
    // symlink_status does not follow links, so a link that leads nowhere also counts as an
    // existing file and is refused.
    const fs::file_type type = fs::symlink_status(*o.record, e).type();
    if (type != fs::file_type::not_found && type != fs::file_type::none)
      throw UsageError{"--record: '" + shown(*o.record) + "' exists; --record-over replaces it"};
  }
  if (!o.headless && (o.screenshot || !o.screenshots_at.empty() || o.until || o.movie))
    throw UsageError{"--screenshot, --screenshot-at, --until and --movie go with --headless"};
  if (!o.headless && o.report_games) throw UsageError{"--report-games goes with --headless"};
}

void check_movie(Options& o) {
  if (!o.movie && (o.movie_from || o.movie_to || o.movie_scale))
    throw UsageError{"--movie-from, --movie-to and --movie-scale go with --movie GIF"};
  if (!o.movie) return;
  // These values are held apart until now because they may come before --movie on the command
  // line, when there is no MovieOptions to put them in.
  o.movie->from = o.movie_from.value_or(0);
  o.movie->to = o.movie_to;
  o.movie->scale = o.movie_scale.value_or(1);
  // The start defaults to 0, so "--movie-to 0" is refused even without --movie-from.
  if (o.movie_to && *o.movie_to <= o.movie->from)
    throw UsageError{"--movie-to must come after --movie-from"};
}

}  // namespace

Options parse_options(const std::vector<std::string>& args) {
  Options o = read_arguments(args);
  if (check_command(o, args.size())) return o;
  check_session(o);
  check_movie(o);
  return o;
}
