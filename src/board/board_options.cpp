/*
 * Turns the command line into a BoardOptions, or into one line saying what is wrong, stopping at
 * the first fault. Options are read from left to right, a later one replacing an earlier one of
 * the same name. The environment is consulted only at the end, for a database path when none was
 * given.
 */
#include "board/board_options.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <vector>

const char* const board_usage =
    "usage: flumberdash-board [--db FILE|postgresql://...] [--listen HOST:PORT] [--site DIR]\n"
    "                         [--limit N]\n"
    "  --db FILE          the SQLite file of entries (default board.sqlite in the state\n"
    "                     folder: $STATE_DIRECTORY, else $XDG_STATE_HOME/flumberdash-board)\n"
    "  --db postgresql://...  a PostgreSQL database that any number of boards share\n"
    "  --listen HOST:PORT where to listen (default 127.0.0.1:8080; port 0 for any)\n"
    "  --site DIR         serve the page's files from DIR, so the board is a whole site\n"
    "  --limit N          sendings a minute from one address (default 6; 0 for no limit)\n";

namespace {

// from_chars stops at the first character that is no digit, so "80x" leaves end short of the text
// and gives nullopt.
std::optional<int> whole(std::string_view text, int largest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0 ||
      value > largest)
    return std::nullopt;
  return value;
}

// Keeps an argument fit for a one-line message: at most 60 bytes, then "...", with each byte
// outside printable ASCII shown as '?'.
std::string shown(const std::string& text) {
  std::string s;
  for (const char c : text.substr(0, 60)) s += c >= 0x20 && c < 0x7F ? c : '?';
  return text.size() > 60 ? s + "..." : s;
}

// HOST:PORT, the host an IPv6 address in brackets.
std::optional<std::string> read_listen(const std::string& text, BoardOptions& o) {
  // The last colon divides host from port, as an IPv6 host has colons of its own: "[::1]:8080"
  // splits into "[::1]" and "8080".
  const size_t colon = text.rfind(':');
  const std::string wrong = "--listen takes HOST:PORT, not '" + shown(text) + "'";
  if (colon == std::string::npos || colon == 0) return wrong;
  std::string host = text.substr(0, colon);
  if (host.front() == '[') {
    // Fewer than three characters would leave nothing between the brackets, which are dropped
    // before the host is kept.
    if (host.size() < 3 || host.back() != ']') return wrong;
    host = host.substr(1, host.size() - 2);
  }
  const std::optional<int> port = whole(std::string_view(text).substr(colon + 1), 65535);
  if (!port) return wrong;
  o.host = host;
  o.port = *port;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> board_state_folder() {
  // A variable that is unset, or holds no absolute path, is passed over for the next one.
  if (const char* systemd = std::getenv("STATE_DIRECTORY"); systemd != nullptr && *systemd == '/') {
    // Several folders are separated by colons; the first is the board's.
    const std::string all = systemd;
    return all.substr(0, all.find(':'));
  }
  if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg != nullptr && *xdg == '/')
    return std::string(xdg) + "/flumberdash-board";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    return std::string(home) + "/.local/state/flumberdash-board";
  return std::nullopt;
}

std::variant<BoardOptions, std::string> read_board_options(int argc, char** argv) {
  BoardOptions o;
  const std::vector<std::string> args(argv + 1, argv + argc);
  bool db_given = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      // Returns before the default database is worked out, so help is shown even where no state
      // folder can be found.
      o.help = true;
      return o;
    }
    // Names are checked before values, so an unknown last option is called unknown, and the final
    // else below can only be --limit.
    if (a != "--db" && a != "--listen" && a != "--site" && a != "--limit")
      return "unknown option '" + shown(a) + "' (try --help)";
    if (i + 1 >= args.size()) return a + " needs a value";
    const std::string& value = args[++i];
    if (a == "--db") {
      if (value.empty()) return std::string("--db needs a file or a postgresql:// address");
      o.db = value;
      db_given = true;
    } else if (a == "--listen") {
      if (auto why = read_listen(value, o)) return *why;
    } else if (a == "--site") {
      if (value.empty()) return std::string("--site needs a folder");
      o.site = value;
    } else {
      const std::optional<int> limit = whole(value, 1000000);
      if (!limit)
        return "--limit takes a whole number of sendings a minute, not '" + shown(value) + "'";
      o.limit = *limit;
    }
  }
  if (!db_given) {
    const std::optional<std::string> folder = board_state_folder();
    if (!folder) return std::string("no state folder for the database; give --db FILE");
    o.db = *folder + "/board.sqlite";
    // Tells the caller that the path was chosen here, so that it makes the folder; a path given
    // with --db gets no folder made.
    o.db_is_default = true;
  }
  return o;
}
