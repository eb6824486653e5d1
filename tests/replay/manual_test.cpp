// The man page and --help describe one program: every option the usage text
// names has its entry under the man page's OPTIONS, and the man page describes
// no option the program lacks.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/run_support.h"

namespace {

const char* const man_page = "docs/flumberdash.6";

// "-h", "--movie-to": each word that starts with one or two dashes after a
// space, a bracket, a bar, a comma or a quote.
std::set<std::string> options_in(const std::string& text) {
  static const std::regex option(R"((?:^|[\s\[(|,"])(--?[a-z][a-z-]*))");
  std::set<std::string> found;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
       it != std::sregex_iterator(); ++it)
    found.insert((*it)[1]);
  return found;
}

// A man page line as it reads: "\-" a dash, no font changes.
std::string unescaped(std::string line) {
  line = std::regex_replace(line, std::regex(R"(\\f[BIRP])"), "");
  return std::regex_replace(line, std::regex(R"(\\-)"), "-");
}

// The options named by the line after each .TP of the OPTIONS section.
std::set<std::string> man_page_options(const std::string& page) {
  std::istringstream lines(page);
  std::string line, terms;
  bool in_options = false, term_next = false;
  while (std::getline(lines, line)) {
    if (line.rfind(".SH", 0) == 0) in_options = line == ".SH OPTIONS";
    if (!in_options) continue;
    if (term_next) terms += unescaped(line) + "\n";
    term_next = line == ".TP";
  }
  return options_in(terms);
}

std::string read_source_file(const std::string& name) {
  std::ifstream in(std::string(FLUMB_SOURCE_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(Manual, DescribesEveryOptionOfTheUsageTextAndNoOther) {
  ScratchDir dir(false);
  const RunResult help = run_flumberdash(dir, {"--help"}, 20);
  ASSERT_EQ(help.status, 0) << help.err;
  const std::set<std::string> usage = options_in(help.out);
  const std::set<std::string> manual = man_page_options(read_source_file(man_page));
  ASSERT_TRUE(usage.count("--headless")) << help.out;
  ASSERT_TRUE(manual.count("--headless")) << "no OPTIONS section read from " << man_page;
  for (const std::string& option : usage)
    EXPECT_TRUE(manual.count(option))
        << option << " is in --help, but " << man_page
        << " has no entry for it under OPTIONS (a .TP, then a line that names it)";
  for (const std::string& option : manual)
    EXPECT_TRUE(usage.count(option)) << option << " has an entry under OPTIONS in " << man_page
                                     << ", but --help does not name it";
}
