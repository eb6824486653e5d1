// Sharp bilinear: whole-number enlargement, one linear step, every source
// pixel the same share of the output, and redrawing a part gives the same
// picture as redrawing everything.
#include "platform/sdl/scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

TEST(FitFourByThree, LargestCentredFourByThreeArea) {
  struct Case {
    int w, h;
    Rect fit;
  };
  const Case cases[] = {
      {960, 720, {0, 0, 960, 720}},      {1920, 1080, {240, 0, 1440, 1080}},
      {1000, 1000, {0, 125, 1000, 750}}, {321, 241, {0, 0, 321, 240}},
      {1600, 1200, {0, 0, 1600, 1200}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_four_by_three(c.w, c.h), c.fit) << c.w << "x" << c.h;
}

TEST(MapAxis, AnExactMultipleIsPlainNearestNeighbour) {
  for (int factor : {1, 2, 5}) {
    const AxisMap m = map_axis(200, 200 * factor);
    EXPECT_EQ(m.factor, factor);
    for (int i = 0; i < 200 * factor; ++i) {
      EXPECT_EQ(m.first[static_cast<size_t>(i)], i / factor);
      EXPECT_EQ(m.weight[static_cast<size_t>(i)], 0u) << i;
    }
  }
}

// The output each source pixel covers: no row or column is thicker than another.
TEST(MapAxis, EverySourcePixelGetsTheSameShare) {
  struct Case {
    int source, output;
  };
  const Case cases[] = {{200, 240}, {200, 720}, {320, 960}, {200, 1080}, {320, 1437}, {200, 150}};
  for (const Case& c : cases) {
    const AxisMap m = map_axis(c.source, c.output);
    std::vector<double> share(static_cast<size_t>(c.source), 0.0);
    for (size_t i = 0; i < m.first.size(); ++i) {
      share[static_cast<size_t>(m.first[i])] += (256.0 - m.weight[i]) / 256.0;
      share[static_cast<size_t>(m.second[i])] += m.weight[i] / 256.0;
      EXPECT_LE(m.second[i] - m.first[i], 1);
    }
    const double expected = static_cast<double>(c.output) / c.source;
    for (int s = 1; s + 1 < c.source; ++s)  // the two edge pixels lose half a blend
      EXPECT_NEAR(share[static_cast<size_t>(s)], expected, 0.45)
          << c.source << "->" << c.output << " at " << s;
  }
}

TEST(MapAxis, OnlyPixelsAtASourceEdgeAreBlended) {
  const AxisMap m = map_axis(200, 720);  // x3 nearest, then 600 -> 720
  EXPECT_EQ(m.factor, 3);
  std::vector<int> at_edge(200, 0);
  for (size_t i = 0; i < m.first.size(); ++i)
    if (m.weight[i] != 0) {
      EXPECT_EQ(m.second[i], m.first[i] + 1);
      ++at_edge[static_cast<size_t>(m.first[i])];
    }
  // The linear step is one enlarged pixel wide: 1.2 output rows at each edge.
  for (int s = 0; s + 1 < 200; ++s) {
    EXPECT_GE(at_edge[static_cast<size_t>(s)], 1) << s;
    EXPECT_LE(at_edge[static_cast<size_t>(s)], 2) << s;
  }
}

namespace {
std::vector<uint32_t> random_picture(int w, int h, std::mt19937& rng) {
  std::vector<uint32_t> p(static_cast<size_t>(w * h));
  for (uint32_t& v : p) v = rng() & 0xFFFFFFu;
  return p;
}
}  // namespace

TEST(SharpScaler, RedrawingWhatChangedMatchesRedrawingEverything) {
  std::mt19937 rng(7);
  const int sw = 320, sh = 200;
  for (auto [pw, ph] : {std::pair{960, 720}, std::pair{1440, 1080}, std::pair{333, 250}}) {
    std::vector<uint32_t> source = random_picture(sw, sh, rng);
    std::vector<uint32_t> partial(static_cast<size_t>(pw * ph)), full(partial.size());
    SharpScaler part, whole;
    part.configure(sw, sh, pw, ph);
    part.draw(source.data(), 0, 0, sw, sh, partial.data(), pw);
    for (int round = 0; round < 20; ++round) {
      const int x0 = static_cast<int>(rng() % sw), y0 = static_cast<int>(rng() % sh);
      const int x1 = std::min(sw, x0 + 1 + static_cast<int>(rng() % 40));
      const int y1 = std::min(sh, y0 + 1 + static_cast<int>(rng() % 40));
      for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) source[static_cast<size_t>(y * sw + x)] = rng() & 0xFFFFFFu;
      const Rect r = part.draw(source.data(), x0, y0, x1, y1, partial.data(), pw);
      EXPECT_GT(r.w * r.h, 0);
    }
    whole.configure(sw, sh, pw, ph);
    whole.draw(source.data(), 0, 0, sw, sh, full.data(), pw);
    EXPECT_EQ(partial, full) << pw << "x" << ph;
  }
}

TEST(SharpScaler, ASinglePixelStaysCrispInsideAndBlendsOnlyAtItsEdge) {
  const int sw = 320, sh = 200, pw = 960, ph = 720;  // x3 across exactly, 3.6 down
  std::vector<uint32_t> source(static_cast<size_t>(sw * sh), 0);
  source[static_cast<size_t>(100 * sw + 100)] = 0xFFFFFF;
  std::vector<uint32_t> out(static_cast<size_t>(pw * ph), 0x123456);
  SharpScaler s;
  s.configure(sw, sh, pw, ph);
  s.draw(source.data(), 0, 0, sw, sh, out.data(), pw);
  int white = 0, grey = 0;
  for (int y = 0; y < ph; ++y)
    for (int x = 0; x < pw; ++x) {
      const uint32_t v = out[static_cast<size_t>(y * pw + x)];
      if (v == 0xFFFFFF) {
        ++white;
      } else if (v != 0) {
        ++grey;
        EXPECT_TRUE(x >= 300 && x < 303) << x << "," << y;
      }
    }
  EXPECT_EQ(white % 3, 0);  // whole columns: three wide exactly
  EXPECT_GE(white, 3 * 2);
  EXPECT_LE(grey, 3 * 4);  // two blended rows above and below at most
}

// The settings file's other two scalings: each pixel a block of whole window
// pixels, as near 4:3 as whole steps go, and the nearest source pixel with no
// mixing.
TEST(OtherScalings, WholeStepsAndNearestPixels) {
  EXPECT_EQ(fit_whole_steps(1000, 800), (Rect{20, 0, 960, 800})) << "3 across, 4 down";
  EXPECT_EQ(fit_whole_steps(1920, 1080), (Rect{320, 40, 1280, 1000})) << "4 across, 5 down";
  EXPECT_EQ(fit_whole_steps(1600, 1200), (Rect{0, 0, 1600, 1200})) << "5 and 6: 4:3 exactly";
  EXPECT_EQ(fit_whole_steps(700, 1200), (Rect{30, 400, 640, 400})) << "narrow: 2 and 2";
  EXPECT_EQ(fit_whole_steps(300, 200), (Rect{-10, 0, 320, 200})) << "one step at least";
  for (const auto& [w, h] : {std::pair{1000, 800}, {1920, 1080}, {700, 1200}}) {
    const Rect r = fit_whole_steps(w, h);
    for (const auto& [source, output] : {std::pair{320, r.w}, {200, r.h}}) {
      const AxisMap whole = map_axis(source, output);
      for (size_t i = 0; i < whole.weight.size(); ++i)
        ASSERT_EQ(whole.weight[i], 0u) << output << " from " << source << ": no row mixed";
    }
  }
  const AxisMap m = map_axis_nearest(200, 720);
  ASSERT_EQ(m.first.size(), 720u);
  std::vector<int> uses(200, 0);
  for (size_t i = 0; i < m.first.size(); ++i) {
    EXPECT_EQ(m.weight[i], 0u);
    EXPECT_EQ(m.first[i], m.second[i]);
    if (i > 0) {
      EXPECT_GE(m.first[i], m.first[i - 1]) << "rows in order";
    }
    ++uses.at(static_cast<size_t>(m.first[i]));
  }
  // 720 rows from 200: every source row three or four times, none skipped.
  for (int n : uses) EXPECT_TRUE(n == 3 || n == 4) << n;
  EXPECT_EQ(m.first.front(), 0);
  EXPECT_EQ(m.first.back(), 199);
}
