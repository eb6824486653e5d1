// The desktop game's own folder: filled once from the shipped files, a record
// already there never replaced.
#include "platform/game_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "support/run_support.h"

namespace fs = std::filesystem;

TEST(GameDirectory, FillsTheUserFolderFromTheShippedFiles) {
  ScratchDir root(false);
  fs::create_directories(root / "empty");
  fs::create_directories(root / "shipped");
  fs::create_directories(root / "top");
  root.write("shipped/flumb.spr", "sheet");
  root.write("shipped/flumb.yah", " 1             1 \r\n");
  root.write("top/FLUMB.TXT", "help");
  const fs::path user = root / "home/flumberdash";
  // Neither a folder that doesn't exist nor an empty one may stop the search, and the files may
  // come from different folders: the sheet and record from shipped, the help from top.
  const std::vector<fs::path> sources{root / "missing", root / "empty", root / "shipped",
                                      root / "top"};
  std::string error;
  std::vector<std::string> notes;
  // Not even the parent folder home exists yet, so the fill has to create the whole path.
  ASSERT_TRUE(fill_user_directory(user, sources, error, &notes)) << error;
  EXPECT_EQ(root.read("home/flumberdash/flumb.spr"), "sheet");
  EXPECT_EQ(root.read("home/flumberdash/flumb.yah"), " 1             1 \r\n");
  EXPECT_EQ(root.read("home/flumberdash/FLUMB.TXT"), "help");
  EXPECT_TRUE(notes.empty());

  // The player's record stays; a lost or broken sheet and an old help come back, the sheet
  // with one line saying so.
  root.write("home/flumberdash/flumb.yah", " 7             3 \r\n");
  // The record and the help both differ from the shipped copies now, yet only the help may be
  // overwritten.
  root.write("home/flumberdash/FLUMB.TXT", "old help");
  fs::remove(user / "flumb.spr");
  ASSERT_TRUE(fill_user_directory(user, sources, error, &notes)) << error;
  EXPECT_TRUE(notes.empty()) << "a missing sheet is only filled in";
  // One byte short of the shipped sheet: the file exists, so only a look at its size or contents
  // can show that it is broken. That repair is reported, unlike the missing sheet above.
  root.write("home/flumberdash/flumb.spr", "shee");
  ASSERT_TRUE(fill_user_directory(user, sources, error, &notes)) << error;
  EXPECT_EQ(root.read("home/flumberdash/flumb.yah"), " 7             3 \r\n");
  EXPECT_EQ(root.read("home/flumberdash/flumb.spr"), "sheet");
  EXPECT_EQ(root.read("home/flumberdash/FLUMB.TXT"), "help");
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("flumb.spr"), std::string::npos) << notes[0];
  EXPECT_NE(notes[0].find("put back"), std::string::npos) << notes[0];
  EXPECT_FALSE(fs::exists(user / "flumb.spr.tmp"));

  // Emptied here so that the check below speaks for this call alone, not for the note left by the
  // repair.
  notes.clear();
  ASSERT_TRUE(fill_user_directory(user, sources, error, &notes)) << error;
  EXPECT_TRUE(notes.empty()) << "the same sheet is left alone";
}

// Links the folder may hold, where the files or their old temporaries go: none is
// written through, and what they point at stays as it was.
TEST(GameDirectory, TheFillWritesThroughNoLink) {
  ScratchDir root(false);
  fs::create_directories(root / "shipped");
  fs::create_directories(root / "user");
  root.write("shipped/flumb.spr", "sheet");
  root.write("shipped/flumb.yah", " 1             1 \r\n");
  root.write("victim", "precious");
  // The links cover three cases: a temporary name leading to an existing file, which a plain write
  // would overwrite; one leading to a file that doesn't exist, which a plain write would create;
  // and a final name leading to an existing file.
  fs::create_symlink(root / "victim", root / "user/flumb.spr.tmp");
  fs::create_symlink(root / "made", root / "user/flumb.yah.tmp");
  fs::create_symlink(root / "victim", root / "user/FLUMB.TXT");
  root.write("shipped/FLUMB.TXT", "help");
  std::string error;
  ASSERT_TRUE(fill_user_directory(root / "user", {root / "shipped"}, error)) << error;
  EXPECT_EQ(root.read("victim"), "precious");
  EXPECT_FALSE(fs::exists(root / "made"));
  EXPECT_EQ(root.read("user/flumb.spr"), "sheet");
  EXPECT_EQ(root.read("user/flumb.yah"), " 1             1 \r\n");
  EXPECT_FALSE(fs::is_symlink(root / "user/flumb.spr"));
  EXPECT_FALSE(fs::is_symlink(root / "user/FLUMB.TXT")) << "replaced by a plain file";
  EXPECT_EQ(root.read("user/FLUMB.TXT"), "help");
}

TEST(GameDirectory, NoSourceAndNoSheetIsOneLine) {
  ScratchDir root(false);
  std::string error;
  EXPECT_FALSE(fill_user_directory(root / "user", {root / "nowhere"}, error));
  EXPECT_NE(error.find("no flumb.spr"), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // The missing sheet has to be noticed before the folder is created, or a failed fill would leave
  // an empty one behind.
  EXPECT_FALSE(fs::exists(root / "user")) << "nothing to put in it: not made";
}

// The data folder and the state folder follow the same rules, each its own variable.
TEST(GameDirectory, FollowsTheXdgVariableThenHome) {
  struct Case {
    const char* variable;
    std::optional<fs::path> (*folder)();
    const char* under_home;
  };
  const Case cases[] = {{"XDG_DATA_HOME", user_data_directory, ".local/share/flumberdash"},
                        {"XDG_STATE_HOME", user_state_directory, ".local/state/flumberdash"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable);
    // Holds both names for one round of the loop, so the bare setenv and unsetenv calls below must
    // touch no other variable. The case's variable wins over HOME while it is absolute, and the
    // program's own folder name is appended to it.
    const ScopedEnvironment home({{"HOME", "/home/player"}, {c.variable, "/kept/here"}});
    EXPECT_EQ(c.folder(), fs::path("/kept/here/flumberdash"));
    unsetenv(c.variable);
    EXPECT_EQ(c.folder(), fs::path("/home/player") / c.under_home);
    setenv(c.variable, "relative", 1);  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(c.folder(), fs::path("/home/player") / c.under_home);
    // Both variables are relative now, so no base is left and the result is nullopt instead of a
    // path under the working directory.
    setenv("HOME", "relative", 1);
    EXPECT_EQ(c.folder(), std::nullopt);
  }
}

TEST(GameDirectory, ShippedFilesAreLookedForBesideTheProgramFirst) {
  const std::vector<fs::path> dirs = shipped_data_directories();
  EXPECT_EQ(dirs.front().filename(), "flumberdash");
  EXPECT_EQ(dirs.front().parent_path().filename(), "share");
  // Stops the test before the index below: with fewer than two entries, size() - 2 would wrap to a
  // huge unsigned number.
  ASSERT_GE(dirs.size(), 3u);
  // The source tree comes last, so files installed beside the program are found before it. It
  // takes two entries because the help file lies in the root of the tree, not in data.
  EXPECT_EQ(dirs[dirs.size() - 2], fs::path(FLUMB_SOURCE_DIR) / "data");
  EXPECT_EQ(dirs.back(), fs::path(FLUMB_SOURCE_DIR));
  EXPECT_TRUE(fs::is_regular_file(dirs.back() / "FLUMB.TXT"));
}

// A game folder the build's program makes starts from the build's fresh record
// (level 0 on mode 1), whatever a game played in data/ left there.
TEST(GameDirectory, ANewFolderStartsFromAFreshRecord) {
  const std::vector<fs::path> dirs = shipped_data_directories();
  const auto holder = std::find_if(dirs.begin(), dirs.end(), [](const fs::path& dir) {
    return fs::is_regular_file(dir / "flumb.yah");
  });
  ASSERT_NE(holder, dirs.end());
  EXPECT_NE(*holder, fs::path(FLUMB_SOURCE_DIR) / "data") << "the record would come from data/";
  ScratchDir root(false);
  std::string error;
  ASSERT_TRUE(fill_user_directory(root / "user", dirs, error)) << error;
  EXPECT_EQ(root.read("user/flumb.yah"), " 0             1 \r\n");
}
