/*
 * Drives OverlayContent through sessions on a made-up clock and checks which words it puts over
 * the picture and which in the strip. A test changes the state with calls such as open_help or
 * show_message, then calls update with the gate's view, the player's keys and a time. The answer
 * of update says whether the words changed, and over() and strip() are read after it. The object
 * remembers earlier updates, so the order of calls within a test matters.
 */
#include "platform/overlay_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/overlay_text.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = OverlayContent::Clock;

const Clock::time_point t0{};
const std::map<std::string, std::vector<std::string>> no_keys;

GateView playing() {
  return {false, false, 1, 100, 0, 1};
}

// The third to fifth values are the ones replay_mark is later checked with: pace 1, 100 and the
// tick. A new value of state makes update renew the mark at once, while a new tick alone waits for
// the quarter second.
GateView replaying(uint64_t tick, uint64_t state = 2) {
  return {true, false, 1, 100, tick, state};
}

}  // namespace

// The help over the picture: it pauses a running game and resumes only that;
// once seen, F1's hint under the picture has done its work.
TEST(OverlayContent, TheHelpPausesOnlyARunningGame) {
  OverlayContent content;
  ASSERT_TRUE(content.update(playing(), no_keys, t0));
  EXPECT_TRUE(content.over().lines.empty());
  EXPECT_EQ(content.strip().lines, first_hint_lines());
  EXPECT_EQ(content.strip().place, OverlayPlace::strip);
  EXPECT_FALSE(content.update(playing(), no_keys, t0)) << "nothing new";

  // The argument says whether the help itself paused the game. close_help hands it back once, so
  // the second close answers false and cannot resume the game twice.
  content.open_help(true);
  ASSERT_TRUE(content.update(playing(), {{"fire", {"F"}}}, t0));
  EXPECT_EQ(content.over(), (OverlayWords{help_lines({{"fire", {"F"}}}, false),
                                          OverlayPlace::centre, OverlayAlign::left}));
  EXPECT_TRUE(content.strip().lines.empty());
  EXPECT_TRUE(content.close_help()) << "the game it paused goes on";
  EXPECT_FALSE(content.close_help());

  content.open_help(false);
  EXPECT_FALSE(content.close_help()) << "a game paused before stays paused";
  ASSERT_TRUE(content.update(playing(), no_keys, t0));
  EXPECT_TRUE(content.over().lines.empty());
  EXPECT_TRUE(content.strip().lines.empty());
}

// What stops the game shows over it, the help first; the farewell's hint at
// the foot of the text screen.
TEST(OverlayContent, OverThePictureOnlyWhatStopsTheGame) {
  struct Case {
    std::string what;
    bool help, farewell;
    GateView gate;
    std::vector<std::string> lines;
    OverlayPlace place;
    OverlayAlign align;
  };
  GateView paused = playing();
  paused.paused = true;
  GateView paused_replay = replaying(10);
  paused_replay.paused = true;
  const std::vector<Case> cases{
      {"paused", false, false, paused, paused_lines(), OverlayPlace::centre, OverlayAlign::centre},
      {"a paused replay", false, false, paused_replay, replay_paused_lines(), OverlayPlace::centre,
       OverlayAlign::left},
      {"the help over a pause", true, false, paused, help_lines(no_keys, false),
       OverlayPlace::centre, OverlayAlign::left},
      {"the farewell", false, true, playing(), farewell_lines(help_file_folder()),
       OverlayPlace::bottom, OverlayAlign::centre},
      {"a pause over the farewell", false, true, paused, paused_lines(), OverlayPlace::centre,
       OverlayAlign::centre},
  };
  // A new OverlayContent for each row keeps the help or farewell of one row out of the next.
  for (const Case& c : cases) {
    OverlayContent content;
    if (c.help) content.open_help(false);
    if (c.farewell) content.start_farewell();
    ASSERT_TRUE(content.update(c.gate, no_keys, t0)) << c.what;
    EXPECT_EQ(content.over(), (OverlayWords{c.lines, c.place, c.align})) << c.what;
  }
}

// A note stays its time; the replay's mark moves on four times a second and
// at each change of the gate; its end is worth a word, and what is played
// after it is not kept.
TEST(OverlayContent, NotesAndTheReplaysMarkKeepTheirTime) {
  OverlayContent content;
  content.show_message({"Saved x.png"}, t0);
  ASSERT_TRUE(content.update(playing(), no_keys, t0));
  EXPECT_EQ(content.strip().lines, std::vector<std::string>{"Saved x.png"});
  EXPECT_FALSE(content.update(playing(), no_keys, t0 + milliseconds(2999)));
  // The note's end is inclusive: at 2999 ms it still stands, at 3000 ms it is gone and the first
  // hint returns, as the help was never opened.
  ASSERT_TRUE(content.update(playing(), no_keys, t0 + seconds(3)));
  EXPECT_EQ(content.strip().lines, first_hint_lines());

  OverlayContent replay;
  ASSERT_TRUE(replay.update(replaying(0), no_keys, t0));
  EXPECT_EQ(replay.strip().lines, std::vector<std::string>{replay_mark(1, 100, 0)});
  // The tick went from 0 to 3, yet 249 ms is too soon for a new mark. At 250 ms it shows tick 4,
  // and 10 ms later the changed state brings tick 5 without waiting.
  EXPECT_FALSE(replay.update(replaying(3), no_keys, t0 + milliseconds(249)));
  ASSERT_TRUE(replay.update(replaying(4), no_keys, t0 + milliseconds(250)));
  EXPECT_EQ(replay.strip().lines, std::vector<std::string>{replay_mark(1, 100, 4)});
  ASSERT_TRUE(replay.update(replaying(5, 3), no_keys, t0 + milliseconds(260)))
      << "the pace changed";
  EXPECT_EQ(replay.strip().lines, std::vector<std::string>{replay_mark(1, 100, 5)});

  replay.note_key_played();
  EXPECT_TRUE(replay.played_after_replay()) << "a key in a replay takes the keys";
  const Clock::time_point over = t0 + seconds(1);
  // Going from a replaying gate to a playing one is what tells the content that the replay ended.
  // Ten seconds later that note has run out and the lines for play that is not kept stand in its
  // place.
  ASSERT_TRUE(replay.update(playing(), no_keys, over));
  EXPECT_EQ(replay.strip().lines, replay_over_lines());
  ASSERT_TRUE(replay.update(playing(), no_keys, over + seconds(10)));
  EXPECT_EQ(replay.strip().lines, not_counted_lines());

  OverlayContent live;
  // No update has shown this object a replaying gate, so the key leaves the flag unset.
  live.note_key_played();
  EXPECT_FALSE(live.played_after_replay()) << "no replay, nothing to wait for";
}
