// The command line's options, each one row: its name, what it takes, what
// --help says of it, and what it sets. The usage text, the suggestion for a
// mistyped option and the reading of the arguments all come from the rows.
#pragma once
#include <span>
#include <string>
#include <vector>

#include "app/options.h"

struct OptionRow {
  const char* name;
  const char* value;  // what it takes, as --help shows it; nullptr for a switch
  const char* help;   // its lines in --help; nullptr when another option's lines name it
  void (*take)(Options& o, const std::string& value);
  int (*alone)();  // the whole command line by itself (--help, --games): its run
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
