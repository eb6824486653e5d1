/*
 * Fills the caller's OpenBackend with what a run owns and hands the session bare pointers into it,
 * so that object has to stay alive for as long as the session uses them. A headless run gets a
 * virtual clock, plus a movie writer or a watched game's folder when asked for. A window run gets
 * its window, a game folder and, for new games, the place to keep them.
 */
#include "app/open_backend.h"

#include <filesystem>
#include <optional>

#include "app/game_folder.h"
#include "app/sprite_sheet_search.h"
#include "platform/output_file.h"
#include "platform/session/headless.h"
#include "platform/session/kept_games.h"

namespace {

void open_headless(const Options& o, Session& session, OpenBackend& open) {
  std::string error;
  // A run stopped from outside leaves no half-written output.
  abandon_outputs_on_signals();
  if (!find_sprite_sheet(o.data, error)) throw UsageError{error};
  if (o.movie) {
    open.movie = std::make_unique<MovieWriter>();
    if (!open.movie->open(*o.movie, error))
      throw UsageError{"cannot write movie '" + shown(o.movie->path) + "'"};
    session.gate.watcher = open.movie.get();
  }
  open.backend = std::make_unique<VirtualClock>();
  // A kept game watched leaves no record behind, and shows the player's.
  if (o.watch) {
    open.folder = std::make_unique<WatchedGameFolder>();
    session.game_folder = open.folder.get();
  }
}

bool open_window(const Options& o, Session& session, OpenBackend& open, std::string& error) {
  open.backend = open_window_session(o, open.window, error);
  if (!open.backend) return false;
  // A --watch game counts as a replay here too, because parse_options puts it into o.replay.
  open.folder = std::make_unique<WindowGameFolder>(o.replay.has_value());
  session.game_folder = open.folder.get();
  // A watched game is one kept already.
  if (!o.replay && open.window.keep_games)
    if (const std::optional<std::filesystem::path> kept = kept_games_folder()) {
      session.gate.keep_games_in = kept->string();
      session.gate.kept_upkeep = kept_games_folder_upkeep();
    }
  return true;
}

}  // namespace

bool open_backend(const Options& o, Session& session, OpenBackend& open, std::string& error) {
  if (o.headless) {
    open_headless(o, session, open);
    return true;
  }
  return open_window(o, session, open, error);
}
