// --report-games: what a judge reads of each game from the replay's own end,
// beside an output that is otherwise the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_support.h"

namespace {

// The lines "TICK # note" of the output, and the rest.
void split_report(const std::string& out, std::string& notes, std::string& rest) {
  // Each line goes whole into one of the two strings, its newline included, so an exact compare of
  // either also checks line ends and order. A last line without a newline is taken to the end of
  // the text, and the walk then stops there.
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? end : end - at + 1);
    at = end == std::string::npos ? out.size() : end + 1;
    (line.find(" # ") != std::string::npos && line[0] >= '0' && line[0] <= '9' ? notes : rest) +=
        line;
  }
}

TEST(ReportGames, EachGamesStartLevelsAndEndWithTheirTicks) {
  struct Case {
    const char* game;
    std::string notes;
  };
  // The notes are compared as one string, so a tick that is off by one fails. In the two-game
  // script the second game starts at 290 after the first ended at 251, and ends with no word of a
  // record.
  const std::vector<Case> cases{
      {"game_level_complete",
       "50 # game started: mode 4, level 1\n400 # level reached: 2\n421 # game ended: level 2, the "
       "record raised\n"},
      {"game_corner", "50 # game started: mode 1, level 0\n701 # game ended: level 0\n"},
      {"game_two_slots",
       "50 # game started: mode 2, level 1\n251 # game ended: level 1, the record raised\n"
       "290 # game started: mode 4, level 1\n541 # game ended: level 1\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string keys = std::string(FLUMB_SOURCE_DIR) + "/tests/replay/" + c.game + ".keys";
    const RunResult plain = run_flumberdash(dir, {"--headless", "--replay", keys});
    // A folder of its own: the plain run may have raised the record in the first one, and a second
    // run against that would end with different notes.
    ScratchDir again;
    const RunResult reported =
        run_flumberdash(again, {"--headless", "--replay", keys, "--report-games"});
    ASSERT_EQ(reported.status, 0) << c.game << ": " << reported.err;
    std::string notes, rest;
    split_report(reported.out, notes, rest);
    EXPECT_EQ(notes, c.notes) << c.game;
    EXPECT_EQ(rest, plain.out) << c.game << ": the rest of the output is the run's own";
    EXPECT_EQ(again.read("flumb.yah"), dir.read("flumb.yah")) << c.game;
  }
}

}  // namespace
