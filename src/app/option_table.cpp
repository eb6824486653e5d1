/*
 * Turns argument strings into Options and builds the help text, both driven by one table of rows.
 * read_arguments looks up each option with find_option and runs the row's take function; a word
 * with no row goes to unknown_option, which looks for the closest name by edit distance.
 * usage_text walks the same rows for each usage line, through usage_pieces, and once more for the
 * help lines. Row order matters: an option that shares another's brackets has to come after it.
 * Checks across options are mostly left to parse_options.
 */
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

constexpr const char* program = "flumberdash";
constexpr size_t usage_width = 90;
constexpr size_t help_column = 25;

uint64_t parse_tick(const std::string& text, const std::string& what) {
  // The length limit comes before std::stoull, so the conversion cannot overflow: ten digits
  // always fit in 64 bits. Ten are needed because the largest tick accepted, 1000000000, has that
  // many. Signs and spaces fail the digit test.
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    throw UsageError{what + " '" + shown(text) + "' is not a whole number of ticks"};
  const uint64_t value = std::stoull(text);
  if (value > 1000000000) throw UsageError{what + " '" + shown(text) + "' is too large"};
  return value;
}

void take_record(Options& o, const std::string& path, bool over) {
  // Both options fill the same field, so this refuses the pair in either order and also one of
  // them given twice.
  if (o.record) throw UsageError{"give one --record or --record-over"};
  o.record = path;
  o.record_over = over;
}

void take_screenshot_at(Options& o, const std::string& v) {
  // The first colon splits the value, so the file name may hold more of them: "120:a:b.png" is
  // tick 120 and file "a:b.png". An empty name is refused here, an empty tick by parse_tick.
  const size_t colon = v.find(':');
  if (colon == std::string::npos || colon + 1 == v.size())
    throw UsageError{"--screenshot-at takes TICK:PNG, not '" + shown(v) + "'"};
  o.screenshots_at.emplace_back(parse_tick(v.substr(0, colon), "--screenshot-at tick"),
                                v.substr(colon + 1));
}

void take_movie_scale(Options& o, const std::string& v) {
  // Exactly one character is accepted, so "08" and "+2" are refused and the subtraction below
  // gives 1 to 8.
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

// An option's place in the usage lines: the lines that must give it, and
// those that may.
constexpr UsagePlace needed_in(unsigned lines, unsigned optional_lines = 0) {
  return {lines, optional_lines};
}
constexpr UsagePlace optional_in(unsigned lines) {
  return {0, lines};
}
constexpr UsagePlace repeated_in(unsigned lines) {
  return {0, lines, nullptr, nullptr, true};
}
// Instead of the option before it, in the same brackets: [--a X | --b Y].
constexpr UsagePlace or_of(const char* other, unsigned lines) {
  // The other option has to stand earlier in rows, since usage_pieces searches only the pieces it
  // has already made.
  return {0, lines, other, nullptr};
}
// Within the brackets of the option before it: [--a X [--b Y]].
constexpr UsagePlace within(const char* host, unsigned lines) {
  return {0, lines, nullptr, host};
}

// In the order --help lists them.
const OptionRow rows[] = {
    {"--headless", nullptr, "run without a window, on a virtual clock",
     [](Options& o, V) { o.headless = true; }, nullptr, needed_in(in_headless)},
    {"--replay", "SCRIPT",
     "play the keys of a key script; in the window against a\n"
     "copy of the record, which the replay never changes.\n"
     "SCRIPT may be a link to a game (an address with #keys=)",
     [](Options& o, V v) { o.replay = v; }, nullptr, needed_in(in_headless, in_window)},
    {"--link", "SCRIPT",
     "print a link that plays SCRIPT on the page at --base URL;\n"
     "SCRIPT may be a kept game as --watch takes it (./NAME\n"
     "for a file of such a name). A game past four hours\n"
     "has no link",
     [](Options& o, V v) { o.link = v; }, nullptr, needed_in(in_link)},
    {"--base", "URL", nullptr, [](Options& o, V v) { o.base = v; }, nullptr, needed_in(in_link)},
    {"--games", nullptr,
     "list the kept games, newest first: every window session\n"
     "in which a game was played (the last 20, and those that\n"
     "raised the record), in $XDG_STATE_HOME/flumberdash/games",
     nullptr, list_games, needed_in(in_games)},
    {"--watch", "GAME",
     "play a kept game as --replay plays a script: last, record\n"
     "(the game that set the record) or its place in --games",
     [](Options& o, V v) { o.watch = v; }, nullptr, or_of("--replay", in_window | in_headless)},
    {"--send", "GAME",
     "send a kept game (as --watch names it) to the hall of fame\n"
     "at --board URL under --name NAME (1 to 16 characters):\n"
     "prints its place, or why the board refused it",
     [](Options& o, V v) { o.send = v; }, nullptr, needed_in(in_send)},
    {"--board", "URL", "alone: list the hall of fame's top 10 of each mode",
     [](Options& o, V v) { o.board = v; }, nullptr, needed_in(in_send | in_board)},
    {"--name", "NAME", nullptr, [](Options& o, V v) { o.name = v; }, nullptr, needed_in(in_send)},
    {"--day", "URL",
     "play the day's game of the board at URL: every game of\n"
     "the day starts at the same tick, and ranks on the day's board",
     [](Options& o, V v) { o.day = v; }, nullptr, needed_in(in_day)},
    {"--record", "FILE",
     "write the keys of this session as a key script; an\n"
     "existing FILE is never replaced",
     [](Options& o, V v) { take_record(o, v, false); }, nullptr, optional_in(in_window | in_day)},
    {"--record-over", "FILE", "the same, replacing FILE if it exists",
     [](Options& o, V v) { take_record(o, v, true); }, nullptr,
     or_of("--record", in_window | in_day)},
    {"--screenshot", "PNG", "save the picture at the end of the run",
     [](Options& o, V v) { o.screenshot = v; }, nullptr, optional_in(in_headless)},
    {"--screenshot-at", "T:PNG", "save the picture when the clock reaches tick T",
     take_screenshot_at, nullptr, repeated_in(in_headless)},
    {"--until", "TICK", "end a headless run at this tick",
     [](Options& o, V v) { o.until = parse_tick(v, "--until"); }, nullptr,
     optional_in(in_headless)},
    {"--data", "DIR",
     "read the sprite sheet from DIR (without it a headless run\n"
     "looks here, in the game's folder, then in the installed data)",
     [](Options& o, V v) { o.data = v; }, nullptr, optional_in(in_headless)},
    {"--report-games", nullptr, "print each game's start, levels and end with their ticks",
     [](Options& o, V) { o.report_games = true; }, nullptr, optional_in(in_headless)},
    {"--movie", "GIF", "save the run as an animated GIF, at the timer's pace",
     [](Options& o, V v) { o.movie.emplace().path = v; }, nullptr, optional_in(in_headless)},
    {"--movie-from", "TICK", "start the movie at this tick (default 0)",
     [](Options& o, V v) { o.movie_from = parse_tick(v, "--movie-from"); }, nullptr,
     within("--movie", in_headless)},
    {"--movie-to", "TICK",
     "end it at this tick (default: the end of the run, or two\n"
     "seconds after the picture last changed, if sooner)",
     [](Options& o, V v) { o.movie_to = parse_tick(v, "--movie-to"); }, nullptr,
     within("--movie", in_headless)},
    {"--movie-scale", "N", "each pixel N x N in the movie (1 to 8, default 1)", take_movie_scale,
     nullptr, within("--movie", in_headless)},
    {"--trace", "FILE", "write one line of game state per play pass",
     [](Options& o, V v) { o.trace = v; }, nullptr, optional_in(in_window | in_headless)},
    {"--fullscreen", nullptr, "start in fullscreen, this time (Alt+Enter or F11 toggles)",
     [](Options& o, V) { o.fullscreen = true; }, nullptr, optional_in(in_window | in_day)},
    {"--config", "FILE",
     "read the settings from FILE, written with commented\n"
     "defaults when there is none and never again; the\n"
     "window's place is then not remembered\n"
     "(default $XDG_CONFIG_HOME/flumberdash/settings.toml)",
     [](Options& o, V v) { o.config = v; }, nullptr, optional_in(in_window)},
    {"--no-config", nullptr,
     "no settings file, and the window's place not remembered\n"
     "(kept in $XDG_STATE_HOME/flumberdash/window.toml)",
     [](Options& o, V) { o.no_config = true; }, nullptr, or_of("--config", in_window)},
    {"--help", nullptr, nullptr, nullptr, print_usage, {}},
    {"-h", nullptr, nullptr, nullptr, print_usage, {}},
    {"--version", nullptr, nullptr, nullptr, print_version, {}},
};

// The number of letters to add, drop or change to make one word the other.
size_t edit_distance(const std::string& a, const std::string& b) {
  // One row of the edit distance table is kept instead of all of them. Before each pass of the
  // outer loop, row[j] is the cost of turning the first i - 1 letters of a into the first j of b;
  // at the start that is j additions.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous row's value at j - 1, which row[j - 1] no longer has once it is
    // overwritten.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      // The three choices are dropping a letter of a, adding one of b, and keeping or changing a
      // letter. Two swapped letters cost 2, so "--recrod" is 2 away from "--record".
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
    // The comparison is strict, so a name is suggested at a distance of 1 or 2 but not 3, and of
    // two equally near names the earlier row wins.
    if (d < best) {
      best = d;
      nearest = row.name;
    }
  }
  if (nearest == nullptr) return "unknown option '" + shown(typed) + "' (try --help)";
  return "unknown option '" + shown(typed) + "'; did you mean " + nearest + "?";
}

// An option as a usage line writes it: its name and what it takes.
std::string with_value(const OptionRow& row) {
  return row.value ? std::string(row.name) + " " + row.value : std::string(row.name);
}

// One option's place in a usage line, with the choices and options its
// brackets hold.
struct UsagePiece {
  // The name of the row that began the piece. Later rows find their host by it, so an option
  // folded into another's piece cannot be a host itself.
  const char* name;
  std::string body;
  bool optional;
  bool choices;
  bool repeats;
};

std::string piece_text(const UsagePiece& piece) {
  // Square brackets already group the choices of an optional piece; round ones are needed only
  // when one of them must be given, as in "(--replay SCRIPT | --watch GAME)".
  const std::string body = piece.optional  ? "[" + piece.body + "]"
                           : piece.choices ? "(" + piece.body + ")"
                                           : piece.body;
  return piece.repeats ? body + "..." : body;
}

// The options one usage line names, in the rows' order.
std::vector<UsagePiece> usage_pieces(unsigned line) {
  std::vector<UsagePiece> pieces;
  for (const OptionRow& row : rows) {
    const UsagePlace& u = row.usage;
    // A row belongs to the line if it is needed or optional there; the mask has one bit per usage
    // line.
    if (((u.needed_in | u.optional_in) & line) == 0) continue;
    const char* host = u.or_of ? u.or_of : u.within;
    const auto at = std::find_if(pieces.begin(), pieces.end(), [&](const UsagePiece& p) {
      return host != nullptr && std::string_view(p.name) == host;
    });
    // Reached by a row without a host, and by one whose host is not on this line; such a row
    // begins a piece of its own.
    if (at == pieces.end()) {
      pieces.push_back({row.name, with_value(row), (u.optional_in & line) != 0, false, u.repeats});
    } else if (u.or_of) {
      // The piece keeps the host's optional flag. --watch is listed as optional, yet it joins the
      // needed --replay and so ends up in round brackets.
      at->body += " | " + with_value(row);
      at->choices = true;
    } else {
      // Each guest adds its own brackets inside the host's, giving "[--movie GIF [--movie-from
      // TICK] [--movie-to TICK] [--movie-scale N]]".
      at->body += " [" + with_value(row) + "]";
    }
  }
  return pieces;
}

// A usage line, its options wrapped to go on under the first.
std::string usage_line(unsigned line, const char* lead) {
  std::string text = std::string(lead) + program;
  const size_t indent = text.size();
  size_t line_start = 0;
  for (const UsagePiece& piece : usage_pieces(line)) {
    const std::string word = piece_text(piece);
    // The length of the current line, a space and the new piece are compared with the width. A
    // piece is never split, so one that is too long by itself would still run past it.
    if (text.size() - line_start + 1 + word.size() > usage_width) {
      // The position just after the newline added below, so that lengths are again measured from
      // the start of a line.
      line_start = text.size() + 1;
      text += "\n" + std::string(indent, ' ');
    }
    text += " " + word;
  }
  return text + "\n";
}

// An option's lines of --help, its text from the help column on.
std::string help_lines(const OptionRow& row) {
  std::string label =
      std::string("  ") + row.name + (row.value ? std::string(" ") + row.value : "");
  // Pads the label to the help column, but always leaves at least one space after a longer one. "
  // --headless" has 12 characters and gets 13 spaces.
  label.resize(std::max(help_column, label.size() + 1), ' ');
  std::string out;
  // The row must have help text, since a std::string cannot be made from a null pointer;
  // usage_text skips the rows without any.
  const std::string help = row.help;
  for (size_t start = 0; start < help.size();) {
    // On the last line find returns npos, which min turns into the text's size; start then passes
    // the end and the loop stops.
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

// Matches the whole name exactly, with no abbreviations and no "--name=value" form. The pointer
// leads into the static table and stays valid.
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
    // Rows that stand alone have no take function, so they must be turned away before the call
    // below. This happens even when the option is the only argument.
    if (row->alone != nullptr) throw UsageError{args[i] + " takes no other options"};
    if (row->value != nullptr && i + 1 >= args.size()) throw UsageError{args[i] + " needs a value"};
    // The next argument is used as the value whatever it looks like, even if it starts with
    // dashes, and is skipped as an option. A switch gets an empty string. Most options given twice
    // keep the last value, while --screenshot-at collects them.
    row->take(o, row->value != nullptr ? args[++i] : std::string());
  }
  return o;
}

std::string usage_text() {
  std::string text;
  // Bit i is the usage line's value in UsageLine, so a new line needs both its enumerator and a
  // higher usage_line_count. The two leads are equally long, which keeps the program names
  // aligned.
  for (unsigned i = 0; i < usage_line_count; ++i)
    text += usage_line(1U << i, i == 0 ? "usage: " : "       ");
  text += "\nWithout options the game opens in a window.\n";
  for (const OptionRow& row : rows)
    if (row.help != nullptr) text += help_lines(row);
  return text + "  -h, --help, --version\n";
}
