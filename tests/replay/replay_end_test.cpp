// The recorded end of a session: a replay ends at its Quit line, as at --until.
#include <gtest/gtest.h>

#include "support/run_support.h"

TEST(ReplayEnd, AQuitLineEndsTheRunThereAsUntilWould) {
  ScratchDir quit_dir, until_dir;
  // A game running when the session was closed: its record is updated on the way out.
  const std::string keys = "start 0\n5 Enter\n25 Enter\n40 Right\n48 Space\n";
  quit_dir.write("keys.txt", "flumberdash-keys 2\n" + keys + "90 Quit\n500 Esc\n");
  const RunResult quit = run_flumberdash(quit_dir, {"--headless", "--replay", "keys.txt", "--trace",
                                                    "trace.tsv", "--screenshot", "end.png"});
  ASSERT_EQ(quit.status, 0) << quit.err;
  const RunResult until = run_script(
      until_dir, keys, {"--until", "90", "--trace", "trace.tsv", "--screenshot", "end.png"});
  ASSERT_EQ(until.status, 0) << until.err;
  EXPECT_EQ(quit.out, until.out);
  EXPECT_EQ(quit_dir.read("trace.tsv"), until_dir.read("trace.tsv"));
  EXPECT_EQ(quit_dir.read("flumb.yah"), until_dir.read("flumb.yah"));
  EXPECT_TRUE(read_png(quit_dir / "end.png").index == read_png(until_dir / "end.png").index);

  // Nothing after the Quit plays; an earlier --until still ends the run first.
  const RunResult late = run_flumberdash(
      quit_dir, {"--headless", "--replay", "keys.txt", "--screenshot-at", "95:late.png"});
  EXPECT_NE(late.err.find("the run ended at tick 90,"), std::string::npos) << late.err;
  const RunResult earlier = run_flumberdash(
      quit_dir,
      {"--headless", "--replay", "keys.txt", "--until", "30", "--screenshot-at", "60:late.png"});
  EXPECT_NE(earlier.err.find("the run ended at tick 30,"), std::string::npos) << earlier.err;
}
