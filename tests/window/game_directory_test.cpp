// The desktop game's own folder: filled once from the shipped files, a record
// already there never replaced.
#include "platform/sdl/game_directory.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/run_support.h"

namespace fs = std::filesystem;

TEST(GameDirectory, FillsTheUserFolderFromTheFirstSourceWithASpriteSheet) {
  ScratchDir root(false);
  fs::create_directories(root / "empty");
  fs::create_directories(root / "shipped");
  root.write("shipped/flumb.spr", "sheet");
  root.write("shipped/flumb.yah", " 1             1 \r\n");
  const fs::path user = root / "home/flumberdash";
  std::string error;
  ASSERT_TRUE(
      fill_user_directory(user, {root / "missing", root / "empty", root / "shipped"}, error))
      << error;
  EXPECT_EQ(root.read("home/flumberdash/flumb.spr"), "sheet");
  EXPECT_EQ(root.read("home/flumberdash/flumb.yah"), " 1             1 \r\n");

  // The player's record stays; a lost sprite sheet comes back.
  root.write("home/flumberdash/flumb.yah", " 7             3 \r\n");
  fs::remove(user / "flumb.spr");
  ASSERT_TRUE(fill_user_directory(user, {root / "shipped"}, error)) << error;
  EXPECT_EQ(root.read("home/flumberdash/flumb.yah"), " 7             3 \r\n");
  EXPECT_EQ(root.read("home/flumberdash/flumb.spr"), "sheet");
  EXPECT_FALSE(fs::exists(user / "flumb.spr.tmp"));
}

TEST(GameDirectory, NoSourceAndNoSheetIsOneLine) {
  ScratchDir root(false);
  std::string error;
  EXPECT_FALSE(fill_user_directory(root / "user", {root / "nowhere"}, error));
  EXPECT_NE(error.find("no flumb.spr"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  EXPECT_FALSE(fs::exists(root / "user")) << "nothing to put in it: not made";
}

TEST(GameDirectory, FollowsXdgDataHomeThenHome) {
  const char* old_data = std::getenv("XDG_DATA_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string keep_data = old_data ? old_data : "", keep_home = old_home ? old_home : "";
  setenv("XDG_DATA_HOME", "/data/here", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(user_data_directory(), fs::path("/data/here/flumberdash"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(user_data_directory(), fs::path("/home/player/.local/share/flumberdash"));
  setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(user_data_directory(), fs::path("/home/player/.local/share/flumberdash"));
  old_data ? setenv("XDG_DATA_HOME", keep_data.c_str(), 1) : unsetenv("XDG_DATA_HOME");
  old_home ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
}

TEST(GameDirectory, ShippedFilesAreLookedForBesideTheProgramFirst) {
  const std::vector<fs::path> dirs = shipped_data_directories();
  ASSERT_GE(dirs.size(), 2u);
  EXPECT_EQ(dirs.front().filename(), "flumberdash");
  EXPECT_EQ(dirs.front().parent_path().filename(), "share");
  EXPECT_EQ(dirs.back(), fs::path(FLUMB_SOURCE_DIR) / "data");
}
