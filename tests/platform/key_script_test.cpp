// Key scripts: what they accept, and a one-line reason for what they do not.
#include "platform/session/key_script.h"

#include <gtest/gtest.h>

#include "support/run_support.h"

TEST(KeyScript, ReadsStartTicksKeysAndModifiers) {
  // Comments and blank lines add no entry, a line may end in CR LF, and a tick may repeat: 5 and 9
  // each carry two keys.
  auto parsed = parse_key_script(
      "flumberdash-keys 1\nstart 1200\n# a comment\n\n0 Enter\n5 Right\r\n5 Shift\n9 a\n9 ~\n10 "
      "Ext71\n");
  // The streamed message is evaluated only when the assertion fails, so taking the string here
  // cannot throw on a good script.
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed)) << std::get<std::string>(parsed);
  const KeyScript& s = std::get<KeyScript>(parsed);
  EXPECT_EQ(s.start_tick, 1200u);
  ASSERT_EQ(s.keys.size(), 6u);
  EXPECT_EQ(s.keys[0].key, (Keystroke{13, 0}));
  EXPECT_EQ(s.keys[1].key, (Keystroke{0, 'M'}));
  // A modifier alone keeps its place in the list but carries no keystroke.
  EXPECT_FALSE(s.keys[2].key.has_value());
  EXPECT_EQ(s.keys[3].key, (Keystroke{'a', 0}));
  EXPECT_EQ(s.keys[5].key, (Keystroke{0, 71}));
}

TEST(KeyScript, VersionTwoEndsWithQuitAndVersionOneKnowsNoQuit) {
  auto parsed = parse_key_script("flumberdash-keys 2\nstart 7\n5 Enter\n90 Quit\n");
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed)) << std::get<std::string>(parsed);
  const KeyScript& s = std::get<KeyScript>(parsed);
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_FALSE(s.keys[0].quit);
  EXPECT_TRUE(s.keys[1].quit);
  EXPECT_EQ(s.keys[1].tick, 90u);
  // Quit is an entry with a tick and a flag but no keystroke, so a reader of the list has to test
  // `quit` as well as `key`.
  EXPECT_FALSE(s.keys[1].key.has_value());
  auto old = parse_key_script("flumberdash-keys 1\n90 Quit\n");
  ASSERT_TRUE(std::holds_alternative<std::string>(old));
  EXPECT_EQ(std::get<std::string>(old), "line 2: unknown key 'Quit'");
  EXPECT_EQ(key_script_header(7), "flumberdash-keys 2\nstart 7\n");
}

TEST(KeyScript, RejectsBadLinesWithTheirNumberAndReason) {
  struct Case {
    std::string text;
    std::string reason;
  };
  // The NUL case passes a length because a string built from the bare literal would end at the
  // NUL. The last two cases sit on either side of the line bound: "5 " and 254 letters make 256
  // bytes and get as far as the key lookup, while 255 letters make 257 and are refused for length.
  const Case cases[] = {
      {"", "line 1: empty file"},
      {"keys\n", "line 1: not a key script"},
      {"flumberdash-keys 3\n", "line 1: not a key script"},
      {"flumberdash-keys 1\n5 Foo\n", "line 2: unknown key 'Foo'"},
      {"flumberdash-keys 1\n5 Up\n4 Up\n", "line 3: tick 4 goes back before tick 5"},
      {"flumberdash-keys 1\n-1 Up\n", "line 2: tick '-1' is not a whole number"},
      {"flumberdash-keys 1\n99999999999999999999 Up\n",
       "line 2: tick '99999999999999999999' is not"},
      {"flumberdash-keys 1\n5 Up\nstart 3\n", "line 3: 'start' must come right after"},
      {"flumberdash-keys 1\nstart 1573040\n", "line 2: start tick '1573040' is not"},
      {"flumberdash-keys 1\n5\n", "line 2: expected a tick and a key"},
      {"flumberdash-keys 1\n5 a b\n", "line 2: expected a tick and one key"},
      {std::string("flumberdash-keys 1\n5 \0Up\n", 26), "line 2: NUL byte"},
      {"flumberdash-keys 1\n5 " + std::string(254, 'x') + "\n", "line 2: unknown key 'xxxxxxxx"},
      {"flumberdash-keys 1\n5 " + std::string(255, 'x') + "\n", "line 2: longer than 256 bytes"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_key_script(c.text);
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.reason;
    const std::string& why = std::get<std::string>(parsed);
    // Each expected reason is only the start of the message, so the wording after it may change
    // freely.
    EXPECT_EQ(why.substr(0, c.reason.size()), c.reason);
    // Holds for the 254-letter key too, so a message cannot quote a long name whole.
    EXPECT_LT(why.size(), 120u);
  }
}

TEST(KeyScript, NamesReadBackAsTheSameKeys) {
  // Starts at 1 because 0 would make both keystrokes the same {0, 0} pair. The counter is an int
  // since a uint8_t would wrap before reaching 256.
  for (int c = 1; c < 256; ++c) {
    const Keystroke ch{static_cast<uint8_t>(c), 0}, ext{0, static_cast<uint8_t>(c)};
    EXPECT_EQ(key_from_name(key_name(ch)), ch) << key_name(ch);
    EXPECT_EQ(key_from_name(key_name(ext)), ext) << key_name(ext);
  }
  EXPECT_EQ(key_text_name(""), "none");
  // An extended key is a NUL followed by its code; the length of 2 keeps the string from ending at
  // that NUL.
  EXPECT_EQ(key_text_name(std::string("\0K", 2)), "Left");
  EXPECT_EQ(key_text_name(" "), "Space");
  EXPECT_EQ(key_text_name("/"), "/");
}

// Read in pieces of any size, a line is judged the same, and one past the
// longest is refused whichever piece it ends in.
TEST(KeyScript, AFileIsReadInPiecesWithTheSameLineBound) {
  ScratchDir dir(false);
  // The two bytes of "# " and the filler add up to exactly the longest line, newline not counted.
  // One more 'c' must be refused, and so must an overlong last line that has no newline.
  const std::string longest = "# " + std::string(longest_key_script_line - 2, 'c');
  struct Case {
    std::string text;
    std::string reason;  // "" for a script
  };
  const Case cases[] = {
      {"flumberdash-keys 1\n" + longest + "\n5 Enter\n", ""},
      {"flumberdash-keys 1\n" + longest + "c\n5 Enter\n", "keys: line 2: longer than 256 bytes"},
      {"flumberdash-keys 1\n5 Enter\n" + longest + "cc", "keys: line 3: longer than 256 bytes"},
  };
  for (const Case& c : cases)
    for (size_t piece : {1, 7, 256, 257, 65536}) {
      // Small pieces split a line many times, 256 and 257 break close to the bound, and 65536
      // takes the whole file at once.
      dir.write("keys", c.text);
      const auto read = read_key_script_file((dir / "keys").string(), "keys", piece);
      if (c.reason.empty()) {
        ASSERT_TRUE(std::holds_alternative<KeyScript>(read)) << std::get<std::string>(read);
        EXPECT_EQ(std::get<KeyScript>(read).keys.size(), 1u) << piece;
      } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << piece;
        EXPECT_EQ(std::get<std::string>(read), c.reason) << piece;
      }
    }
}
