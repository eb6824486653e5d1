// The board's command line:
//   flumberdash-board [--db FILE|postgresql://...] [--listen HOST:PORT] [--site DIR] [--limit N]
#pragma once
#include <optional>
#include <string>
#include <variant>

struct BoardOptions {
  std::string db;  // a file, or a postgresql:// address
  bool db_is_default = false;
  std::string host = "127.0.0.1";
  int port = 8080;  // 0: any free port, said in the line that says where it listens
  std::optional<std::string> site;
  int limit = 6;  // sendings a minute per address; 0 for none
  bool help = false;
};

extern const char* const board_usage;

// The options, or one line saying what is wrong with them. The state folder
// for the default --db comes from the environment.
std::variant<BoardOptions, std::string> read_board_options(int argc, char** argv);

// The state folder: $STATE_DIRECTORY (as systemd sets it), else
// $XDG_STATE_HOME/flumberdash-board, else ~/.local/state/flumberdash-board.
std::optional<std::string> board_state_folder();
