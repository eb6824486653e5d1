// What the command line asked for: read by the option table (option_table.h),
// then checked together by parse_options (options.cpp).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/movie.h"
#include "app/shown_text.h"
#include "platform/session/key_script.h"

struct Options {
  bool headless = false;
  bool fullscreen = false;
  bool record_over = false;  // --record-over: an existing file may be replaced
  bool no_config = false;
  bool report_games = false;  // --report-games: what a judge reads of each game
  std::optional<std::string> config;
  std::optional<std::string> replay, record, trace, screenshot;
  std::optional<std::string> link, base;         // --link SCRIPT --base URL
  std::optional<std::string> send, board, name;  // --send GAME --board URL --name NAME
  std::optional<std::string> day;                // --day URL: the board's game of the day
  std::optional<std::string> watch;              // a kept game ...
  std::optional<KeyScript> watched;              // ... and its keys
  std::vector<std::pair<uint64_t, std::string>> screenshots_at;
  std::optional<uint64_t> until;
  std::optional<std::string> data;  // where a headless run reads the sprite sheet
  std::optional<MovieOptions> movie;
  std::optional<uint64_t> movie_from, movie_to;
  std::optional<int> movie_scale;
};

// A mistake on the command line: one line, exit status 2.
struct UsageError {
  std::string message;
};

// The command line's arguments (without the program's name), read and checked
// together; throws UsageError at the first mistake.
Options parse_options(const std::vector<std::string>& args);
