// The command line. No arguments: the game in a window, exactly as it always
// played. --headless --replay SCRIPT: the same program on the virtual clock.
#include "app/cli.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/hall_of_fame.h"
#include "app/kept_game_commands.h"
#include "app/open_backend.h"
#include "app/option_table.h"
#include "app/options.h"
#include "app/output_check.h"
#include "app/png_file.h"
#include "app/session.h"
#include "platform/output_file.h"
#include "platform/png.h"

namespace fs = std::filesystem;

namespace {

// The exit status for a mistake on the command line. A window that will not open, or --games
// without a home folder, gives 1 instead.
constexpr int bad_usage = 2;

// --send, --board and --link run no game: their exit status.
std::optional<int> run_without_game(const Options& o) {
  if (o.send) return send_kept_game(*o.send, *o.board, *o.name);
  if (o.board) return list_board(*o.board);
  if (!o.link) return std::nullopt;
  print_link(*o.link, *o.base);
  return 0;
}

Session session_of(Options& o) {
  Session s;
  if (o.replay) s.gate.script = o.watched ? std::move(o.watched) : load_script(*o.replay);
  if (o.trace) {
    std::error_code e;
    const fs::path whole = fs::absolute(*o.trace, e);
    s.trace = o.trace;
    s.trace_again = e ? *o.trace : whole.string();
    s.trace_name = shown(*o.trace);
  }
  if (o.headless) {
    s.gate.until = o.until;
    s.gate.screenshots_at = o.screenshots_at;
    s.gate.screenshot_at_end = o.screenshot;
    s.gate.report_games = o.report_games;
  } else {
    s.gate.keyboard_after_script = true;
    // A kept game watched ends where it was closed with the player at the keys.
    s.gate.play_on_at_script_quit = o.watch.has_value();
    s.gate.record = o.record;
    s.gate.record_over = o.record_over;
  }
  return s;
}

// --day: the board's start of the day's game. The game never waits on a
// board: out of reach, it is one line and no game.
bool take_day_start(const std::string& board, Session& s) {
  std::string why;
  s.start_tick_of_day = fetch_day_start(board, why);
  if (!s.start_tick_of_day) std::fprintf(stderr, "flumberdash: --day: %s\n", why.c_str());
  return s.start_tick_of_day.has_value();
}

int run_to_end(OpenBackend& open, Session session) {
  SessionFailure failure;
  const int status = run_session(*open.backend, std::move(session), failure);
  if (failure.status != 0) {
    if (open.movie) open.movie->abandon();
    std::fprintf(stderr, "flumberdash: %s\n", failure.reason.c_str());
    return failure.status;
  }
  open.backend.reset();
  remember_window(open.window);
  return status;
}

}  // namespace

int run_command_line(int argc, char** argv) {
  // A run killed half-way leaves temporaries that the next run of that output sweeps.
  guard_outputs();
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (const OptionRow* row = args.size() == 1 ? find_option(args[0]) : nullptr; row && row->alone)
    return row->alone();
  set_png_writer(write_png_file);
  OpenBackend open;
  Session session;
  try {
    Options o = parse_options(args);
    if (const std::optional<int> status = run_without_game(o)) return *status;
    refuse_outputs_over_inputs(o);
    session = session_of(o);
    if (o.day && !take_day_start(*o.day, session)) return 1;
    if (std::string error; !open_backend(o, session, open, error)) {
      std::fprintf(stderr, "flumberdash: %s\n", error.c_str());
      return 1;
    }
  } catch (const UsageError& e) {
    std::fprintf(stderr, "flumberdash: %s\n", e.message.c_str());
    return bad_usage;
  }
  return run_to_end(open, std::move(session));
}
