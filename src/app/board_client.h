// Asking a hall of fame's board over HTTP (libcurl). The game never waits on a
// board: every call is bounded by a short timeout and a size, and a board out
// of reach is one line.
#pragma once
#include <optional>
#include <string>

struct BoardAnswer {
  long status = 0;   // the HTTP status
  std::string body;  // at most a megabyte
};

// GET url, or POST json to it: the answer, or nullopt and a one-line reason
// ("cannot reach the board at URL: Couldn't connect to server").
std::optional<BoardAnswer> ask_board(const std::string& url, const std::optional<std::string>& json,
                                     std::string& error);
