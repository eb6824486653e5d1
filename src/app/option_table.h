// The command line's options, each one row: its name, what it takes, what
// --help says of it, and what it sets. The usage text, the suggestion for a
// mistyped option and the reading of the arguments all come from the rows.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "app/options.h"

// The ways to run the program, each a usage line of --help, in its order.
enum UsageLine : unsigned {
  in_window = 1U << 0,
  in_headless = 1U << 1,
  in_link = 1U << 2,
  in_games = 1U << 3,
  in_send = 1U << 4,
  in_board = 1U << 5,
  in_day = 1U << 6,
};
constexpr unsigned usage_line_count = 7;

// Where an option stands in the usage lines.
struct UsagePlace {
  unsigned needed_in = 0;        // the lines that must give it
  unsigned optional_in = 0;      // the lines that may
  const char* or_of = nullptr;   // the option before it that it stands instead of ("a | b")
  const char* within = nullptr;  // the option before it whose brackets it stands in
  bool repeats = false;          // "..."
};

struct OptionRow {
  const char* name;
  const char* value;  // what it takes, as --help shows it; nullptr for a switch
  const char* help;   // its lines in --help; nullptr when another option's lines name it
  void (*take)(Options& o, const std::string& value);
  int (*alone)();  // the whole command line by itself (--help, --games): its run
  UsagePlace usage;
};

// Every row, in the order --help lists them.
std::span<const OptionRow> option_rows();

// The row of an option, or nullptr.
const OptionRow* find_option(const std::string& name);

// The arguments as the rows read them; throws UsageError at an unknown option,
// a missing value or a value an option refuses.
Options read_arguments(const std::vector<std::string>& args);

// What --help prints.
std::string usage_text();
