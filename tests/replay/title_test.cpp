// The title sequence on the virtual clock: one name a tick, the big title and
// its pause only when no key ended the scatter.
#include <gtest/gtest.h>

#include "support/run_support.h"

namespace {

// Pixels of the big title's cells: row 12, columns 14 to 25.
int title_pixels(const Picture& p, int colour) {
  int n = 0;
  for (int y = 88; y < 96; ++y)
    for (int x = 104; x < 200; ++x) n += p.at(x, y) == colour;
  return n;
}

int grey_pixels(const Picture& p) {
  int n = 0;
  for (uint8_t c : p.index) n += c >= 18 && c <= 27;
  return n;
}

std::vector<std::string> shots(std::initializer_list<int> ticks) {
  std::vector<std::string> args;
  for (int t : ticks) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(t) + ":t" + std::to_string(t) + ".png");
  }
  return args;
}

}  // namespace

TEST(Title, WithoutKeysFiftyNamesThenTheBigTitleForFourSeconds) {
  ScratchDir dir;
  auto args = shots({2, 50, 51, 123, 124});
  args.insert(args.end(), {"--until", "130"});
  const RunResult r = run_script(dir, "", args);
  EXPECT_EQ(r.status, 0) << r.err;
  const Picture at2 = read_png(dir / "t2.png"), at50 = read_png(dir / "t50.png"),
                at51 = read_png(dir / "t51.png"), at123 = read_png(dir / "t123.png"),
                at124 = read_png(dir / "t124.png");
  EXPECT_GT(grey_pixels(at2), 0);          // the first name, printed at tick 1
  EXPECT_EQ(title_pixels(at50, 40), 0);    // 49 names so far
  EXPECT_GT(title_pixels(at51, 40), 100);  // the 50th, then "FLUMBERDASH!" in colour 40
  EXPECT_EQ(title_pixels(at51, 40) + title_pixels(at51, 0), 8 * 96);  // whole cells, glyph on 0
  EXPECT_GT(grey_pixels(at51), 0);          // over the scattered names, not clearing them
  EXPECT_GT(title_pixels(at123, 40), 100);  // 73 ticks of pause: still there at tick 123
  EXPECT_EQ(title_pixels(at124, 40), 0);    // then the screen is cleared
  EXPECT_EQ(grey_pixels(at124), 0);
  EXPECT_EQ(at51.palette[40], (std::array<uint8_t, 3>{255, 0, 0}));
}

TEST(Title, AKeyEndsTheScatterAfterItsCycleWithoutTheBigTitle) {
  struct Case {
    int key_tick;        // the poll of cycle k happens at tick k - 1
    int last_name_tick;  // and its name is printed one tick later
  };
  const Case cases[] = {{0, 1}, {9, 10}};
  for (const Case& c : cases) {
    ScratchDir dir;
    auto args = shots({c.last_name_tick, c.last_name_tick + 1, 60});
    args.insert(args.end(), {"--until", "70"});
    const RunResult r = run_script(dir, std::to_string(c.key_tick) + " a\n", args);
    EXPECT_EQ(r.status, 0) << r.err;
    const Picture before = read_png(dir / ("t" + std::to_string(c.last_name_tick) + ".png"));
    const Picture after = read_png(dir / ("t" + std::to_string(c.last_name_tick + 1) + ".png"));
    const Picture later = read_png(dir / "t60.png");
    EXPECT_EQ(grey_pixels(before) > 0, c.key_tick > 0) << c.key_tick;
    EXPECT_EQ(grey_pixels(after), 0) << c.key_tick;  // scatter over, screen cleared
    EXPECT_EQ(title_pixels(later, 40), 0) << c.key_tick;
  }
}

TEST(Title, AfterARestartTheCountGoesOnFromWhereAKeyLeftIt) {
  // A key in cycle 10 leaves the count at 10; RESTART THE GAME! (Enter at tick 23)
  // brings the title back, and its scatter ends by itself after 40 more names.
  ScratchDir dir;
  auto args = shots({63, 64});
  args.insert(args.end(), {"--until", "70"});
  const RunResult r = run_script(dir, "9 a\n20 Down\n21 Down\n22 Down\n23 Enter\n", args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(title_pixels(read_png(dir / "t63.png"), 40), 0);
  EXPECT_GT(title_pixels(read_png(dir / "t64.png"), 40), 100);
}
