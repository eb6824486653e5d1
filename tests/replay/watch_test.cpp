// --games and --watch: a kept game, picked by name, plays headless as its file
// does; a name that picks none is a one-line error.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_support.h"

namespace fs = std::filesystem;

TEST(Watch, AKeptGamePlaysAsItsFileAndANameThatPicksNoneSaysWhy) {
  ScratchDir dir;
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  const RunResult none = run_flumberdash(dir, {"--games"}, 30, state);
  EXPECT_EQ(none.status, 0);
  EXPECT_EQ(none.out.rfind("No kept games yet in ", 0), 0u) << none.out;

  const std::string keys = FLUMB_SOURCE_DIR "/tests/replay/game_level_complete.keys";
  fs::create_directories(dir / "state/flumberdash/games");
  fs::copy_file(keys, dir / "state/flumberdash/games/game-20260101-120000-00.keys");
  dir.write("state/flumberdash/games/stray.txt", "");
  const std::string record = dir.read("flumb.yah");
  const RunResult file = run_flumberdash(dir, {"--headless", "--replay", keys, "--trace", "f.tsv"});
  ASSERT_EQ(file.status, 0) << file.err;
  dir.write("flumb.yah", record);
  const RunResult kept =
      run_flumberdash(dir, {"--headless", "--watch", "last", "--trace", "k.tsv"}, 30, state);
  ASSERT_EQ(kept.status, 0) << kept.err;
  EXPECT_EQ(kept.err, "flumberdash: passed over stray.txt: not a kept game\n");
  EXPECT_EQ(dir.read("k.tsv"), dir.read("f.tsv"));

  const struct {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--headless", "--watch", "2"}, "--watch 2: only 1 kept game, no game 2"},
      {{"--headless", "--watch", "record"}, "--watch record: no kept game raised the record"},
      {{"--headless", "--watch", "newest"}, "--watch newest: 'newest' is not last, record or"},
      {{"--headless", "--watch", "1", "--replay", keys}, "give --replay SCRIPT or --watch GAME"},
      {{"--games", "--headless"}, "--games takes no other options"},
  };
  for (const auto& c : cases) {
    const RunResult r = run_flumberdash(dir, c.args, 30, state);
    EXPECT_EQ(r.status, 2) << c.says;
    const size_t last = r.err.rfind('\n', r.err.size() - 2);
    EXPECT_EQ(r.err.substr(last + 1).rfind("flumberdash: " + c.says, 0), 0u) << r.err;
  }
}
