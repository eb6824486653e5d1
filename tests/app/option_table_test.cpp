// The command line's rows: each one named in --help.
#include "app/option_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// Whether the text names the option as a word of its own (--record, not
// only --record-over).
bool names(const std::string& text, const std::string& option) {
  for (size_t at = text.find(option); at != std::string::npos; at = text.find(option, at + 1)) {
    const size_t after = at + option.size();
    if (after == text.size() ||
        (std::isalnum(static_cast<unsigned char>(text[after])) == 0 && text[after] != '-'))
      return true;
  }
  return false;
}

}  // namespace

// What --help does not list, nobody finds, and the manual's check cannot see.
TEST(OptionTable, TheUsageTextNamesEveryOption) {
  const std::string usage = usage_text();
  for (const OptionRow& row : option_rows()) EXPECT_TRUE(names(usage, row.name)) << row.name;
}
