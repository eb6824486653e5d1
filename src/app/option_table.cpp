#include "app/option_table.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "app/kept_game_commands.h"

#ifndef FLUMB_VERSION
#error "FLUMB_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace {

const char* const synopsis =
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
    "Without options the game opens in a window.\n";

constexpr size_t help_column = 25;

uint64_t parse_tick(const std::string& text, const std::string& what) {
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{what + " '" + shown(text) + "' is not a whole number of ticks"};
  const uint64_t value = std::stoull(text);
  if (value > 1000000000) throw UsageError{what + " '" + shown(text) + "' is too large"};
  return value;
}

void take_record(Options& o, const std::string& path, bool over) {
  if (o.record) throw UsageError{"give one --record or --record-over"};
  o.record = path;
  o.record_over = over;
}

void take_screenshot_at(Options& o, const std::string& v) {
  const size_t colon = v.find(':');
  if (colon == std::string::npos || colon + 1 == v.size())
    throw UsageError{"--screenshot-at takes TICK:PNG, not '" + shown(v) + "'"};
  o.screenshots_at.emplace_back(parse_tick(v.substr(0, colon), "--screenshot-at tick"),
                                v.substr(colon + 1));
}

void take_movie_scale(Options& o, const std::string& v) {
  if (v.size() != 1 || v[0] < '1' || v[0] > '8')
    throw UsageError{"--movie-scale '" + shown(v) + "' is not a whole number from 1 to 8"};
  o.movie_scale = v[0] - '0';
}

int print_usage() {
  std::fputs(usage_text().c_str(), stdout);
  return 0;
}

int print_version() {
  std::printf("flumberdash %s\n", FLUMB_VERSION);
  return 0;
}

using V = const std::string&;

// In the order --help lists them.
const OptionRow rows[] = {
    {"--headless", nullptr, "run without a window, on a virtual clock",
     [](Options& o, V) { o.headless = true; }, nullptr},
    {"--replay", "SCRIPT",
     "play the keys of a key script; in the window against a\n"
     "copy of the record, which the replay never changes.\n"
     "SCRIPT may be a link to a game (an address with #keys=)",
     [](Options& o, V v) { o.replay = v; }, nullptr},
    {"--link", "SCRIPT",
     "print a link that plays SCRIPT on the page at --base URL;\n"
     "SCRIPT may be a kept game as --watch takes it (./NAME\n"
     "for a file of such a name). A game past four hours\n"
     "has no link",
     [](Options& o, V v) { o.link = v; }, nullptr},
    {"--base", "URL", nullptr, [](Options& o, V v) { o.base = v; }, nullptr},
    {"--games", nullptr,
     "list the kept games, newest first: every window session\n"
     "in which a game was played (the last 20, and those that\n"
     "raised the record), in $XDG_STATE_HOME/flumberdash/games",
     nullptr, list_games},
    {"--watch", "GAME",
     "play a kept game as --replay plays a script: last, record\n"
     "(the game that set the record) or its place in --games",
     [](Options& o, V v) { o.watch = v; }, nullptr},
    {"--send", "GAME",
     "send a kept game (as --watch names it) to the hall of fame\n"
     "at --board URL under --name NAME (1 to 16 characters):\n"
     "prints its place, or why the board refused it",
     [](Options& o, V v) { o.send = v; }, nullptr},
    {"--name", "NAME", nullptr, [](Options& o, V v) { o.name = v; }, nullptr},
    {"--board", "URL", "alone: list the hall of fame's top 10 of each mode",
     [](Options& o, V v) { o.board = v; }, nullptr},
    {"--day", "URL",
     "play the day's game of the board at URL: every game of\n"
     "the day starts at the same tick, and ranks on the day's board",
     [](Options& o, V v) { o.day = v; }, nullptr},
    {"--record", "FILE",
     "write the keys of this session as a key script; an\n"
     "existing FILE is never replaced",
     [](Options& o, V v) { take_record(o, v, false); }, nullptr},
    {"--record-over", "FILE", "the same, replacing FILE if it exists",
     [](Options& o, V v) { take_record(o, v, true); }, nullptr},
    {"--screenshot", "PNG", "save the picture at the end of the run",
     [](Options& o, V v) { o.screenshot = v; }, nullptr},
    {"--screenshot-at", "T:PNG", "save the picture when the clock reaches tick T",
     take_screenshot_at, nullptr},
    {"--until", "TICK", "end a headless run at this tick",
     [](Options& o, V v) { o.until = parse_tick(v, "--until"); }, nullptr},
    {"--data", "DIR",
     "read the sprite sheet from DIR (without it a headless run\n"
     "looks here, in the game's folder, then in the installed data)",
     [](Options& o, V v) { o.data = v; }, nullptr},
    {"--report-games", nullptr, "print each game's start, levels and end with their ticks",
     [](Options& o, V) { o.report_games = true; }, nullptr},
    {"--movie", "GIF", "save the run as an animated GIF, at the timer's pace",
     [](Options& o, V v) { o.movie.emplace().path = v; }, nullptr},
    {"--movie-from", "TICK", "start the movie at this tick (default 0)",
     [](Options& o, V v) { o.movie_from = parse_tick(v, "--movie-from"); }, nullptr},
    {"--movie-to", "TICK",
     "end it at this tick (default: the end of the run, or two\n"
     "seconds after the picture last changed, if sooner)",
     [](Options& o, V v) { o.movie_to = parse_tick(v, "--movie-to"); }, nullptr},
    {"--movie-scale", "N", "each pixel N x N in the movie (1 to 8, default 1)", take_movie_scale,
     nullptr},
    {"--trace", "FILE", "write one line of game state per play pass",
     [](Options& o, V v) { o.trace = v; }, nullptr},
    {"--fullscreen", nullptr, "start in fullscreen, this time (Alt+Enter or F11 toggles)",
     [](Options& o, V) { o.fullscreen = true; }, nullptr},
    {"--config", "FILE",
     "read the settings from FILE, written with commented\n"
     "defaults when there is none and never again; the\n"
     "window's place is then not remembered\n"
     "(default $XDG_CONFIG_HOME/flumberdash/settings.toml)",
     [](Options& o, V v) { o.config = v; }, nullptr},
    {"--no-config", nullptr,
     "no settings file, and the window's place not remembered\n"
     "(kept in $XDG_STATE_HOME/flumberdash/window.toml)",
     [](Options& o, V) { o.no_config = true; }, nullptr},
    {"--help", nullptr, nullptr, nullptr, print_usage},
    {"-h", nullptr, nullptr, nullptr, print_usage},
    {"--version", nullptr, nullptr, nullptr, print_version},
};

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
  for (const OptionRow& row : rows) {
    if (std::string_view(row.name).substr(0, 2) != "--") continue;  // -h is no one's near miss
    const size_t d = edit_distance(typed, row.name);
    if (d < best) {
      best = d;
      nearest = row.name;
    }
  }
  if (nearest == nullptr) return "unknown option '" + shown(typed) + "' (try --help)";
  return "unknown option '" + shown(typed) + "'; did you mean " + nearest + "?";
}

// An option's lines of --help, its text from the help column on.
std::string help_lines(const OptionRow& row) {
  std::string label =
      std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
  label.resize(std::max(help_column, label.size() + 1), ' ');
  std::string out;
  const std::string help = row.help;
  for (size_t start = 0; start < help.size();) {
    const size_t end = std::min(help.find('\n', start), help.size());
    out += (start == 0 ? label : std::string(help_column, ' ')) + help.substr(start, end - start) +
           '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace

std::span<const OptionRow> option_rows() {
  return rows;
}

const OptionRow* find_option(const std::string& name) {
  const auto row = std::find_if(std::begin(rows), std::end(rows),
                                [&](const OptionRow& r) { return name == r.name; });
  return row == std::end(rows) ? nullptr : row;
}

Options read_arguments(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const OptionRow* row = find_option(args[i]);
    if (row == nullptr) throw UsageError{unknown_option(args[i])};
    if (row->alone != nullptr) throw UsageError{args[i] + " takes no other options"};
    if (row->value != nullptr && i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
    row->take(o, row->value != nullptr ? args[++i] : std::string());
  }
  return o;
}

std::string usage_text() {
  std::string text = synopsis;
  for (const OptionRow& row : rows)
    if (row.help != nullptr) text += help_lines(row);
  return text + "  -h, --help, --version\n";
}
