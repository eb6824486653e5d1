// --movie: the run as an animated GIF. Played on the PC timer's clock, the GIF
// shows at every tick of the clip exactly what --screenshot-at shows there.
#include "app/movie.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

bool same_picture(const Picture& a, const Picture& b) {
  return a.index == b.index && a.palette == b.palette;
}

// The movie's picture brought back to 320x200; fails where a scaled pixel is not one colour.
Picture unscaled(const Picture& p, int scale) {
  Picture out;
  out.width = p.width / scale;
  out.height = p.height / scale;
  out.palette = p.palette;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) != p.at(x - x % scale, y - y % scale)) {
        ADD_FAILURE() << "pixel " << x << "," << y << " differs within its " << scale << "x"
                      << scale << " block";
        return out;
      }
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.index.push_back(p.at(x * scale, y * scale));
  return out;
}

}  // namespace

TEST(Movie, EveryTickOfTheClipShowsWhatAScreenshotThereShows) {
  const std::string keys =
      "start 5\n5 Enter\n30 Down\n31 Down\n35 Up\n36 Up\n50 Enter\n"
      "70 Left\n90 Space\n110 Right\n";
  struct Case {
    uint64_t from, to;
    int scale;
  };
  // The program's start (text mode to graphics, the palette set), the title's
  // names, the menu and the first passes of a game.
  for (const Case c : {Case{0, 130, 1}, Case{45, 75, 3}}) {
    SCOPED_TRACE(testing::Message() << "ticks " << c.from << " to " << c.to << " x" << c.scale);
    ScratchDir dir;
    std::vector<std::string> args{"--movie",      "m.gif",
                                  "--movie-from", std::to_string(c.from),
                                  "--movie-to",   std::to_string(c.to)};
    if (c.scale != 1) args.insert(args.end(), {"--movie-scale", std::to_string(c.scale)});
    for (uint64_t t = c.from; t < c.to; ++t)
      args.insert(args.end(), {"--screenshot-at", std::to_string(t) + ":" + std::to_string(t)});
    const RunResult r = run_script(dir, keys, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");

    const std::vector<MovieFrame> frames = read_gif(dir / "m.gif");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].picture.width, 320 * c.scale);
    EXPECT_EQ(frames[0].picture.height, 200 * c.scale);
    std::vector<Picture> shots;
    for (uint64_t t = c.from; t < c.to; ++t) shots.push_back(read_png(dir / std::to_string(t)));

    // Frame k starts at the tick whose rounded time is the sum of the delays before it.
    size_t frame = 0;
    uint64_t frame_start = 0, frame_end = static_cast<uint64_t>(frames[0].delay);
    int changes = 0;
    for (uint64_t t = c.from; t < c.to; ++t) {
      const uint64_t now = movie_hundredths(t - c.from);
      while (now >= frame_end && frame + 1 < frames.size()) {
        frame_start = frame_end;
        frame_end += static_cast<uint64_t>(frames[++frame].delay);
      }
      const Picture& shot = shots[t - c.from];
      if (t > c.from && !same_picture(shot, shots[t - c.from - 1])) {
        ++changes;
        EXPECT_EQ(frame_start, now) << "the picture changed at tick " << t << ": a frame starts";
      }
      EXPECT_TRUE(same_picture(unscaled(frames[frame].picture, c.scale), shot))
          << "tick " << t << ", frame " << frame;
    }
    EXPECT_EQ(frames.size(), static_cast<size_t>(changes + 1)) << "one frame per change";
    EXPECT_EQ(frame_end, movie_hundredths(c.to - c.from)) << "the delays add up to the clip";
    EXPECT_GT(changes, 5);
  }
}

TEST(Movie, DelaysKeepThePcTimersPace) {
  // 18.2065 ticks a second: 5 or 6 hundredths a tick, never drifting.
  EXPECT_EQ(movie_hundredths(0), 0u);
  EXPECT_EQ(movie_hundredths(1), 5u);    // 5.49
  EXPECT_EQ(movie_hundredths(2), 11u);   // 10.98
  EXPECT_EQ(movie_hundredths(18), 99u);  // 98.87
  EXPECT_EQ(movie_hundredths(1092), 5998u);
  EXPECT_EQ(movie_hundredths(1573040), 8639985u);  // a day of ticks, 0.15 s short of 24 hours
  for (uint64_t t = 0; t < 100000; ++t) {
    const uint64_t step = movie_hundredths(t + 1) - movie_hundredths(t);
    ASSERT_TRUE(step == 5 || step == 6) << t;
  }
}

// A run goes on 1000 ticks after its last key; its movie ends two seconds after
// the picture last changed, unless --movie-to asks for more.
TEST(Movie, AStillEndingIsCutShort) {
  ScratchDir dir;
  const std::string keys = "5 Enter\n50 Enter\n70 Esc\n";
  const RunResult r = run_script(dir, keys, {"--movie", "m.gif"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<MovieFrame> frames = read_gif(dir / "m.gif");
  ASSERT_GT(frames.size(), 2u);
  uint64_t total = 0;
  for (const MovieFrame& f : frames) total += static_cast<uint64_t>(f.delay);
  EXPECT_NEAR(frames.back().delay, static_cast<int>(movie_hundredths(37)), 1)
      << "two seconds of the last picture";
  EXPECT_LT(total, movie_hundredths(70 + 1000 - 200));

  const RunResult asked = run_script(dir, keys, {"--movie", "n.gif", "--movie-to", "1000"});
  ASSERT_EQ(asked.status, 0) << asked.err;
  uint64_t asked_total = 0;
  for (const MovieFrame& f : read_gif(dir / "n.gif")) asked_total += static_cast<uint64_t>(f.delay);
  EXPECT_EQ(asked_total, movie_hundredths(1000));
}

TEST(Movie, AClipThatNeverBeginsIsNoFile) {
  ScratchDir dir;
  const RunResult r =
      run_script(dir, "5 Enter\n", {"--until", "20", "--movie", "m.gif", "--movie-from", "50"});
  EXPECT_EQ(r.status, 3) << "an output asked for and not made";
  EXPECT_EQ(r.err,
            "flumberdash: no movie in m.gif: the run ended at tick 20, before the clip "
            "began\n");
  EXPECT_FALSE(fs::exists(dir / "m.gif"));
}

// A GIF delay holds at most 655.35 s: a longer hold goes on in frames that change nothing.
TEST(Movie, AHoldLongerThanAGifDelayGoesOnUnchanged) {
  ScratchDir dir;
  Screen picture;
  picture.palette[1] = Rgb6{63, 0, 0};
  picture.pixels[0] = 1;
  MovieWriter movie;
  std::string error;
  ASSERT_TRUE(movie.open(MovieOptions{(dir / "m.gif").string(), 0, std::nullopt, 2}, error));
  movie.tick_reached(0, picture);
  for (uint64_t t = 1; t < 13000; ++t) movie.tick_reached(t, picture);
  picture.pixels[320 * 199 + 319] = 1;
  ++picture.version;
  movie.tick_reached(13000, picture);
  ASSERT_TRUE(movie.finish(13010, error)) << error;

  const std::vector<MovieFrame> frames = read_gif(dir / "m.gif");
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].delay, 65535);
  EXPECT_EQ(frames[0].delay + frames[1].delay, static_cast<int>(movie_hundredths(13000)));
  EXPECT_EQ(frames[2].delay, static_cast<int>(movie_hundredths(13010) - movie_hundredths(13000)));
  EXPECT_TRUE(frames[1].picture.index == frames[0].picture.index);
  EXPECT_EQ(frames[0].picture.at(1, 1), 1);
  EXPECT_EQ(frames[0].picture.at(639, 399), 0);
  EXPECT_EQ(frames[2].picture.at(639, 399), 1);
  EXPECT_EQ(frames[2].picture.palette[1], (std::array<uint8_t, 3>{255, 0, 0}));
}

// The README shows a frame of a movie: tick 400 of a stored game. Made again, after
// a change to the sheet, with (from the top of the source tree):
//   flumberdash --headless --replay tests/reliability/determinism.keys --data data
//     --until 401 --screenshot-at 400:docs/movie-frame.png   (one line)
TEST(Movie, TheReadmeFrameIsAFrameOfTheMovie) {
  ScratchDir dir;
  const fs::path keys = fs::path(FLUMB_SOURCE_DIR) / "tests/reliability/determinism.keys";
  const RunResult r = run_flumberdash(
      dir, {"--headless", "--replay", keys.string(), "--movie", "m.gif", "--movie-to", "401"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<MovieFrame> frames = read_gif(dir / "m.gif");
  uint64_t end = 0;
  const MovieFrame* at_400 = nullptr;
  for (const MovieFrame& f : frames) {
    end += static_cast<uint64_t>(f.delay);
    if (end > movie_hundredths(400)) {
      at_400 = &f;
      break;
    }
  }
  ASSERT_NE(at_400, nullptr);
  EXPECT_TRUE(
      same_picture(at_400->picture, read_png(fs::path(FLUMB_SOURCE_DIR) / "docs/movie-frame.png")));
}
