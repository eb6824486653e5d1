// The command line's rows: each one named in --help.
#include "app/option_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Where the text names the option as a word of its own (--record, not only
// --record-over), or npos.
size_t named_at(const std::string& text, const std::string& option) {
  for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const size_t after = at + option.size();
    if (after == text.size() ||
        (std::isalnum(static_cast<unsigned char>(text[after])) == 0 && text[after] != '-'))
      return at;
  }
  return std::string::npos;
}

bool names(const std::string& text, const std::string& option) {
  return named_at(text, option) != std::string::npos;
}

// The usage lines of --help, each with its wrapped parts joined.
std::vector<std::string> usage_lines(const std::string& usage) {
  std::vector<std::string> lines;
  std::istringstream in(usage);
  for (std::string line; std::getline(in, line) && !line.empty();) {
    const size_t program = line.find_first_not_of(' ', line.rfind("usage: ", 0) == 0 ? 7 : 0);
    if (line.compare(program, 11, "flumberdash") == 0)
      lines.push_back(line);
    else
      lines.back() += " " + line.substr(program);
  }
  return lines;
}

// How many brackets stand open where the line names the option.
long brackets_around(const std::string& line, const std::string& option) {
  const std::string before = line.substr(0, named_at(line, option));
  return std::count(before.begin(), before.end(), '[') -
         std::count(before.begin(), before.end(), ']');
}

}  // namespace

// What --help does not list, nobody finds, and the manual's check cannot see.
TEST(OptionTable, TheUsageTextNamesEveryOption) {
  const std::string usage = usage_text();
  for (const OptionRow& row : option_rows()) EXPECT_TRUE(names(usage, row.name)) << row.name;
}

// Each option shows in the usage lines its row names, and only there: in
// brackets where it may be left out, within the brackets of the option it
// belongs to, or beside the option it stands instead of.
TEST(OptionTable, TheUsageLinesShowEachOptionWhereItsRowPutsIt) {
  const std::vector<std::string> lines = usage_lines(usage_text());
  ASSERT_EQ(lines.size(), usage_line_count) << usage_text();
  for (const OptionRow& row : option_rows()) {
    const UsagePlace& u = row.usage;
    for (unsigned i = 0; i < usage_line_count; ++i) {
      const unsigned line = 1U << i;
      const std::string& text = lines[i];
      const bool shown = ((u.needed_in | u.optional_in) & line) != 0;
      EXPECT_EQ(names(text, row.name), shown) << row.name << " in: " << text;
      if (!shown) continue;
      const char* host = u.or_of ? u.or_of : u.within;
      const long depth = brackets_around(text, row.name);
      if (host == nullptr) {
        EXPECT_EQ(depth, (u.optional_in & line) != 0 ? 1 : 0) << row.name << " in: " << text;
        continue;
      }
      EXPECT_TRUE(names(text, host)) << row.name << " goes with " << host << ", not in: " << text;
      if (u.or_of) {
        EXPECT_TRUE(names(text, std::string("| ") + row.name)) << text;
      }
      EXPECT_EQ(depth, brackets_around(text, host) + (u.within ? 1 : 0))
          << row.name << " in: " << text;
    }
  }
}

TEST(OptionTable, TheUsageLinesFitTheirWidth) {
  std::istringstream in(usage_text());
  for (std::string line; std::getline(in, line) && !line.empty();)
    EXPECT_LE(line.size(), 90U) << line;
}
