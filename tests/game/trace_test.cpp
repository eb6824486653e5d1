/*
 * Checks the trace of play, a tab-separated text file with a header row and one row for each pass,
 * and the text form of its numbers. The main test opens a trace, sets keys for given passes, runs
 * play_pass until it returns false, closes the trace and reads the file back with read_rows. The
 * others try paths that must be refused and compare write_trace_number with std::to_chars.
 */
#include "game/trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/trace_pass.h"
#include "play_fixture.h"

namespace {

// An empty last field is lost in the split, so such a row comes out one field short and fails the
// comparison with the header's size.
std::vector<std::vector<std::string>> read_rows(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    while (std::getline(s, field, '\t')) fields.push_back(field);
    rows.push_back(fields);
  }
  return rows;
}

TEST(PlayTrace, WritesAHeaderAndOneLineAPassInShortestForm) {
  // The process id keeps test runs going on at the same time from writing the same file.
  const auto path = std::filesystem::temp_directory_path() /
                    ("flumb_trace_test_" + std::to_string(::getpid()) + ".tsv");
  TestBackend& backend = start_play_test(1, 1);
  std::string why;
  ASSERT_TRUE(open_trace(path.string(), why)) << why;
  key_in_pass(backend, 1, ext_key(scan_right));
  key_in_pass(backend, 2, char_key(' '));
  key_in_pass(backend, 3, char_key('\x1b'));
  // Esc in the third pass brings play to its end; four passes are traced in all, ticks 0 to 3. The
  // trace is closed before it is read so that the file is complete.
  while (play_pass()) {
  }
  close_trace();
  const auto rows = read_rows(path);
  std::filesystem::remove(path);

  ASSERT_EQ(rows.size(), 5u);
  const std::vector<std::string> header = {
      "tick",       "key_text",    "player_x", "player_y",    "player_dir", "player_step",
      "item1_x",    "item1_y",     "item1_w",  "item1_h",     "item1_kind", "item1_state",
      "item2_x",    "item2_y",     "item2_w",  "item2_h",     "item2_kind", "item2_state",
      "shot_x",     "shot_y",      "shot_dir", "shot_travel", "shot_frame", "weight",
      "power_roll", "power_state", "level",    "mode",        "cheat_step"};
  EXPECT_EQ(rows[0], header);
  for (size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), header.size()) << "row " << i;
    EXPECT_EQ(rows[i][0], std::to_string(i - 1));
    EXPECT_EQ(rows[i][23], std::to_string(500 - i)) << "weight";
  }
  EXPECT_EQ(rows[1][1], "none");
  EXPECT_EQ(rows[2][1], "none") << "the second poll after the turn";
  // Field 4 is player_dir, changed by the Right key of the pass before.
  EXPECT_EQ(rows[2][4], "2");
  EXPECT_EQ(rows[3][1], "none") << "the poll after the Space that fired";
  EXPECT_EQ(rows[4][1], "Esc");
  // Fired facing 2 from (156, 91): starts at (164, 88), 2.5 right and 5 up a move.
  EXPECT_EQ(rows[3][18], "166.5");
  EXPECT_EQ(rows[3][19], "83");
  EXPECT_EQ(rows[4][18], "169");
  EXPECT_EQ(rows[4][19], "78");
}

TEST(PlayTrace, CannotBeOpenedWhereNoFileCanBeMade) {
  std::string why;
  EXPECT_FALSE(open_trace("/nonexistent-dir/trace.tsv", why));
  EXPECT_EQ(why, "no folder '/nonexistent-dir'");
  EXPECT_FALSE(open_trace("/dev/null", why)) << "a device is no trace";
  EXPECT_EQ(why, "not a regular file");
}

}  // namespace

namespace {

TEST(PlayTrace, NumbersAreWrittenAsToCharsWritesThem) {
  auto expect_same = [](float value) {
    char fast[40], reference[40];
    // The returned pointer marks the end of the text; no terminating zero is relied on.
    const std::string mine(fast, write_trace_number(fast, value));
    const std::string theirs(reference, std::to_chars(reference, reference + 40, value).ptr);
    ASSERT_EQ(mine, theirs) << "value " << value;
  };
  // Covers -200000 to 200000 in steps of a half, all of them exact as floats.
  for (int halves = -400000; halves <= 400000; ++halves)
    expect_same(static_cast<float>(halves) / 2);
  // These add negative zero, exponent forms and a value a float cannot hold: 16777217 becomes
  // 16777216.
  for (float value : {-0.0f, 0.25f, 1e-7f, 123456.5f, 1e6f, 16777217.0f, 3.4e38f, -1e10f}) {
    expect_same(value);
  }
}

}  // namespace
