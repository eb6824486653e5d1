// The same key script gives the same game: two runs of a long script, through
// every mode, practice, a restart and midnight, leave byte-identical traces,
// pictures, record files and output. tests/reliability/compare-builds holds the
// same across the Debug and Release builds of both compilers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  RunResult run;
  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
};

Outcome play_determinism_script() {
  ScratchDir dir;
  fs::copy_file(fs::path(FLUMB_SOURCE_DIR) / "tests/reliability/determinism.keys",
                dir / "keys.txt");
  Outcome o;
  o.run = run_flumberdash(
      dir, {"--headless", "--replay", "keys.txt", "--until", "9000", "--trace", "trace.tsv",
            "--screenshot", "end.png", "--screenshot-at", "3999:before.png", "--screenshot-at",
            "4001:after.png", "--screenshot-at", "6500:play.png"});
  for (const char* name :
       {"trace.tsv", "end.png", "before.png", "after.png", "play.png", "flumb.yah"})
    o.files.emplace_back(name, fs::exists(dir / name) ? dir.read(name) : "(missing)");
  return o;
}

}  // namespace

TEST(Determinism, TheSameScriptTwiceGivesTheSameBytes) {
  const Outcome first = play_determinism_script();
  const Outcome second = play_determinism_script();
  ASSERT_EQ(first.run.status, 0) << first.run.err;
  EXPECT_EQ(first.run.err, "");
  EXPECT_EQ(second.run.status, first.run.status);
  EXPECT_EQ(second.run.out, first.run.out);
  EXPECT_EQ(second.run.err, first.run.err);
  ASSERT_EQ(first.files.size(), second.files.size());
  for (size_t i = 0; i < first.files.size(); ++i) {
    EXPECT_NE(first.files[i].second, "(missing)") << first.files[i].first;
    EXPECT_TRUE(first.files[i].second == second.files[i].second)
        << first.files[i].first << " differs";
  }
  // The script is worth comparing only if it plays: thousands of passes.
  const std::string& trace = first.files[0].second;
  EXPECT_GT(std::count(trace.begin(), trace.end(), '\n'), 5000);
}
