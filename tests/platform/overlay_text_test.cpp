/*
 * Checks the wording of the overlay: the help's columns, the notes, the strip's choice of lines,
 * the replay mark and the way folders are written. Inputs are mostly plain arguments and results
 * are compared as whole lines, so a changed blank in the help fails a test. The width
 * overlay_columns is the limit these tests share: long key lists go on below, while long folders
 * and error reasons are cut to it. Folder names also depend on HOME, which the last test sets for
 * itself.
 */
#include "platform/overlay_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/key_actions.h"
#include "support/run_support.h"

TEST(OverlayText, TheHelpsColumnsHoldThePlayersOwnKeys) {
  const std::map<std::string, std::vector<std::string>> own{
      {"fire", {"F"}}, {"turn_left", {"A", "Keypad 4", "Left Shift"}}, {"help", {"H"}}};
  for (const bool replaying : {false, true}) {
    SCOPED_TRACE(replaying);
    const std::vector<std::string> plain = help_lines({}, replaying);
    const std::vector<std::string> lines = help_lines(own, replaying);
    // A help line has 8 characters for the section, 12 for the keys and then what they do, from
    // character 20. The lookup goes by that last part, and a row not found comes back as a text
    // that makes the failure readable.
    const auto row = [&](const std::vector<std::string>& in, const std::string& what) {
      for (const std::string& line : in)
        if (line.size() > 20 && line.substr(20) == what) return line;
      return std::string("missing: ") + what;
    };
    EXPECT_EQ(row(plain, "fire"), "        Space       fire");
    EXPECT_EQ(row(lines, "fire"), "        Space, F    fire");
    EXPECT_EQ(row(lines, "this help"), "        F1, H       this help");
    // Too many for the column: the names go on below it, the columns stay.
    EXPECT_EQ(row(lines, "turn left"), "Play    Left, A,    turn left");
    const auto at = std::find(lines.begin(), lines.end(), "Play    Left, A,    turn left");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), "        Keypad 4,");
    EXPECT_EQ(*(at + 2), "        Left Shift");
    // Only turn_left grows. "Space, F" and "F1, H" fit the 12 characters for keys, but "Left, A,
    // Keypad 4," does not, nor does "Keypad 4, Left Shift", so its names take two more lines.
    EXPECT_EQ(lines.size(), plain.size() + 2);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), overlay_columns) << line;
      // Lines of 20 characters or fewer, such as key names carried on, have no second column to
      // check. Lines beginning with F or A are left out as well.
      if (line.size() <= 20 || line[0] == 'F' || line[0] == 'A') continue;
      EXPECT_TRUE(line[19] == ' ' && line[20] != ' ')
          << "what they do starts at one column: " << line;
    }
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("Replay  ", 0) == 0; }),
              replaying ? 1 : 0);
  }
}

// A key the player binds to any action shows in the help beside it.
TEST(OverlayText, TheHelpNamesEveryActionsOwnKeys) {
  for (const KeyActionRow& row : key_actions) {
    SCOPED_TRACE(std::string(row.name));
    const std::vector<std::string> lines = help_lines({{std::string(row.name), {"Zq"}}}, false);
    // The made-up key name marks the lines that list the action's own keys: two for escape, one
    // for every other action.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Zq") != std::string::npos; }),
              row.action == KeyAction::escape ? 2 : 1);
  }
}

// Every line the window may show fits a box at any scale; a paused replay
// names its own keys, "." among them.
TEST(OverlayText, EveryNoteFitsAndAPausedReplayNamesItsKeys) {
  for (const auto& lines : {replay_paused_lines(), first_hint_lines(), replay_over_lines(),
                            not_counted_lines(), paused_lines()})
    for (const std::string& line : lines) EXPECT_LE(line.size(), overlay_columns) << line;
  const std::vector<std::string> paused = replay_paused_lines();
  EXPECT_TRUE(std::any_of(paused.begin(), paused.end(),
                          [](const std::string& l) { return l.rfind(". ", 0) == 0; }));
  EXPECT_LE(replay_over_lines().size() + not_counted_lines().size(), 4u);
}

// What the strip under the picture holds at each moment of a session.
TEST(OverlayText, TheStripHoldsTheMarkThenTheNoteThenWhatStands) {
  const std::string mark = "REPLAY x1";
  // Two lines on purpose: alone the note shows both, but beside a replay's mark only its first
  // line is shown.
  const std::vector<std::string> saved{"Saved flumb.png", "in ~/Pictures"};
  struct Case {
    const char* when;
    StripState state;
    std::vector<std::string> shows;
  };
  // replaying, mark, message, replay over, help seen, farewell
  const Case cases[] = {
      {"a first start", {false, "", {}, false, false, false}, first_hint_lines()},
      {"after the help", {false, "", {}, false, true, false}, {}},
      {"the farewell", {false, "", {}, false, false, true}, {}},
      {"a live note", {false, "", saved, false, false, false}, saved},
      {"a replay, paused or not", {true, mark, {}, false, false, false}, {mark}},
      {"a note in a replay", {true, mark, saved, false, false, false}, {mark, saved[0]}},
      {"its end", {false, "", replay_over_lines(), true, false, false}, replay_over_lines()},
      {"after its end", {false, "", {}, true, true, false}, not_counted_lines()},
  };

  for (const Case& c : cases) EXPECT_EQ(strip_lines(c.state), c.shows) << c.when;
}

// Both times fit a rate just above 18.2 ticks a second with the fraction dropped: 108 ticks are
// about 5.9 seconds and read 0:05, 1183 are just under 65 and read 1:04. A pace equal to the
// second argument reads "fastest" instead of a number.
TEST(OverlayText, TheReplayMarkGivesPaceTimeAndTick) {
  const std::string dot = std::string(" ") + overlay_dot + " ";
  EXPECT_EQ(replay_mark(1, 1e9, 108), "REPLAY x1" + dot + "0:05 (tick 108)");
  EXPECT_EQ(replay_mark(4, 1e9, 1183), "REPLAY x4" + dot + "1:04 (tick 1183)");
  EXPECT_EQ(replay_mark(1e9, 1e9, 0), "REPLAY fastest" + dot + "0:00 (tick 0)");
  EXPECT_LE(replay_mark(8, 1e9, 999999999).size(), overlay_columns);
}

TEST(OverlayText, FoldersAreShownAsThePlayerWouldTypeThem) {
  // HOME ends in a slash here, and the folder without one must still become "~". The match is by
  // whole folder names, so /home/players is not taken for a folder inside /home/player.
  const ScopedEnvironment home(EnvironmentChanges{{"HOME", "/home/player/"}});
  EXPECT_EQ(shown_folder("/home/player/Pictures/Flumberdash"), "~/Pictures/Flumberdash");
  EXPECT_EQ(shown_folder("/home/player"), "~");
  EXPECT_EQ(shown_folder("/home/players/x"), "/home/players/x");
  EXPECT_EQ(shown_folder("/usr/share/flumberdash/"), "/usr/share/flumberdash");
  // With "~/" in front this is 2 + 60 + 4 = 66 characters, too wide for a line. The front is cut
  // and marked with dots, because the end tells folders apart.
  const std::string deep = shown_folder("/home/player/" + std::string(60, 'd') + "/end");
  EXPECT_EQ(deep.size(), overlay_columns);
  EXPECT_EQ(deep.substr(0, 3), "...");
  EXPECT_EQ(deep.substr(deep.size() - 4), "/end");
  const std::vector<std::string> saved =
      saved_picture_lines("/home/player/Pictures/Flumberdash/flumb-20260101-120000.png");
  EXPECT_EQ(saved, (std::vector<std::string>{"Saved flumb-20260101-120000.png",
                                             "in ~/Pictures/Flumberdash"}));
  // The reason is what follows the colon and blank. It shares the heading's line if both fit, as
  // the 35 characters of the first case do. The second would need 49, so its reason gets a line of
  // its own, and 80 letters are cut to overlay_columns. With no reason the heading stands alone.
  const struct {
    std::string error;
    std::vector<std::string> lines;
  } unsaved[] = {
      {"cannot write /home/player/Pictures/x.png: Permission denied",
       {"No picture saved: Permission denied"}},
      {"cannot write x.png: this build saves no screenshots",
       {"No picture saved", "this build saves no screenshots"}},
      {"x: " + std::string(80, 'w'), {"No picture saved", std::string(overlay_columns, 'w')}},
      {"", {"No picture saved"}},
  };
  for (const auto& u : unsaved) EXPECT_EQ(unsaved_picture_lines(u.error), u.lines) << u.error;
  const std::vector<std::string> farewell = farewell_lines("/home/player/.local/share/flumberdash");
  EXPECT_NE(std::find(farewell.begin(), farewell.end(), "~/.local/share/flumberdash"),
            farewell.end());
  for (const std::string& line : farewell) EXPECT_LE(line.size(), overlay_columns);
}
