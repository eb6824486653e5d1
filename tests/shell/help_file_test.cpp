// FLUMB.TXT, the help the farewell sends the player to: plain text that reads
// at 80 columns and covers what the game asks of the player.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string, not an error, so the first test asserts that
// the text is not empty: without lines its loop would pass having checked nothing.
std::string read_help() {
  std::ifstream in(std::string(FLUMB_SOURCE_DIR) + "/FLUMB.TXT", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Lengths are counted in bytes without the newline, so 80 passes and 81 fails. The bytes let
// through are 32 to 126; a tab (9) or a carriage return (13) fails, and so does a byte above 127,
// whether char is signed or not.
TEST(HelpFile, IsPlainTextWithinEightyColumns) {
  const std::string help = read_help();
  ASSERT_FALSE(help.empty());
  std::istringstream lines(help);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    EXPECT_LE(line.size(), 80u) << "line " << number;
    for (char c : line)
      EXPECT_TRUE(c >= 32 && c < 127) << "line " << number << " holds byte " << int(c);
  }
}

// The search runs over the raw text, so a phrase broken across two lines is not found: rewrapping
// the help can fail this test.
TEST(HelpFile, NamesTheKeysTheFilesAndTheLicence) {
  const std::string help = read_help();
  const char* const needed[] = {"Left, Right",
                                "Space",
                                "Esc",
                                "Enter",
                                "\"/\"",
                                "F, A, R and T",
                                "PRACTICE MODE!",
                                "4 (hardest)",
                                "flumb.yah",
                                "flumb.spr",
                                "~/.local/share/flumberdash",
                                "F11",
                                "F12",
                                "MIT",
                                "THE SOFTWARE IS PROVIDED \"AS IS\"",
                                "settings.toml",
                                "window.toml",
                                "--games",
                                "--watch",
                                "--link"};
  for (const char* text : needed) EXPECT_NE(help.find(text), std::string::npos) << text;
}
