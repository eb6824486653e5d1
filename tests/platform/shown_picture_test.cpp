#include "platform/shown_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
using std::chrono::milliseconds;
const ShownPicture::Clock::time_point t0{};
const PictureVersions shown{7, 3, 2, 5};
}  // namespace

// Any version that moves is a change; only a new gate state (or a stale
// surface) redraws the whole picture, the rest only what they touched.
TEST(ShownPicture, TellsAChangeAndWhetherItIsWhole) {
  struct Case {
    std::string what;
    PictureVersions now;
    bool stale;
    bool changed, whole;
  };
  const std::vector<Case> cases{
      {"as shown", shown, false, false, false},
      {"the screen drawn on", {8, 3, 2, 5}, false, true, false},
      {"the words over it", {7, 3, 3, 5}, false, true, false},
      {"the strip", {7, 3, 2, 6}, false, true, false},
      {"paused or resumed", {7, 4, 2, 5}, false, true, true},
      {"the surface exposed", shown, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShownPicture picture;
    picture.note_shown(shown, t0);
    if (c.stale) picture.mark_stale();
    EXPECT_EQ(picture.changed(c.now), c.changed);
    EXPECT_EQ(picture.whole_wanted(c.now), c.whole);
  }
}

TEST(ShownPicture, NothingShownYetIsAWholeChange) {
  const ShownPicture picture;
  EXPECT_TRUE(picture.changed(PictureVersions{}));
  EXPECT_TRUE(picture.whole_wanted(PictureVersions{}));
}

TEST(ShownPicture, ShowsAgainARefreshAfterTheLast) {
  ShownPicture picture;
  picture.set_refresh(milliseconds(20));
  picture.note_shown(shown, t0 + milliseconds(100));
  EXPECT_FALSE(picture.refresh_due(t0 + milliseconds(119)));
  EXPECT_TRUE(picture.refresh_due(t0 + milliseconds(120)));
  EXPECT_EQ(picture.next_refresh(), t0 + milliseconds(120));
  EXPECT_EQ(picture.unshown_for(t0 + milliseconds(150)), milliseconds(50));
}
