// The touched rows' compare that every display takes: what it hands on is
// exactly what changed, and what it leaves is what the display now shows.
#include "platform/touched_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Case {
  const char* what;
  std::vector<int> changed_columns;  // on row 7, each touched
  std::vector<std::pair<int, int>> runs;
};

TEST(TouchedRows, HandsOnEachRunOfChangesAndTakesThemIn) {
  const Case cases[] = {
      {"nothing changed", {}, {}},
      {"one pixel", {40}, {{40, 41}}},
      {"changes closer than the gap are one run", {10, 17}, {{10, 18}}},
      {"two sprites far apart are two runs", {10, 100}, {{10, 11}, {100, 101}}},
      {"the row's ends", {0, 319}, {{0, 1}, {319, 320}}},
  };
  for (const Case& c : cases) {
    auto s = std::make_unique<Screen>();
    auto shown = std::make_unique<ShownIndices>();
    s->forget_touched();
    // The whole row is drawn on, most of it again as it was.
    s->touch(7, 0, screen_width - 1);
    for (int x : c.changed_columns) s->pixels[7 * screen_width + x] = 5;
    std::vector<std::pair<int, int>> runs;
    take_touched_changes(*s, *shown, [&](ChangedRun run) {
      EXPECT_EQ(run.y, 7) << c.what;
      runs.emplace_back(run.x0, run.x1);
    });
    EXPECT_EQ(runs, c.runs) << c.what;
    EXPECT_EQ(*shown, s->pixels) << c.what;
  }
}

TEST(TouchedRows, AChangeOutsideTheTouchedRowsIsNotLookedAt) {
  auto s = std::make_unique<Screen>();
  auto shown = std::make_unique<ShownIndices>();
  s->forget_touched();
  s->pixels[3 * screen_width + 9] = 1;  // written without a touch
  s->touch(4, 0, 319);
  int calls = 0;
  take_touched_changes(*s, *shown, [&](ChangedRun) { ++calls; });
  EXPECT_EQ(calls, 0);
  EXPECT_EQ((*shown)[3 * screen_width + 9], 0);
}

}  // namespace
