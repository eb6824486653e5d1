#include "platform/screenshot_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/png.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// Writes a mark where a PNG would go, failing as a real writer would.
bool write_mark(const std::string& path, const Screen& /*picture*/, std::string& error) {
  std::ofstream out(path);
  out << "png";
  if (!out) error = "cannot write " + path;
  return static_cast<bool>(out);
}

class ScreenshotFile : public ::testing::Test {
 protected:
  void SetUp() override { set_png_writer(write_mark); }
  void TearDown() override { set_png_writer(nullptr); }
};

}  // namespace

// A name taken, or a link there (even one leading nowhere), is passed over.
TEST_F(ScreenshotFile, AFreshNameStepsOverWhatStandsThere) {
  ScratchDir dir(false);
  const fs::path first = screenshot_path(dir.path());
  EXPECT_EQ(first.parent_path(), dir.path());
  EXPECT_EQ(first.filename().string().rfind("flumb-", 0), 0U);
  EXPECT_EQ(first.extension(), ".png");
  std::ofstream(first) << "taken";
  const fs::path second = screenshot_path(dir.path());
  ASSERT_NE(second, first);
  fs::create_symlink(dir / "nowhere", second);
  const fs::path third = screenshot_path(dir.path());
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

// The pictures folder, made when missing; the game's folder when it cannot
// be had; nothing but the reason when neither takes the picture.
TEST_F(ScreenshotFile, ThePicturesFolderFirstThenTheGamesFolder) {
  const InsideScratchDir game;
  const fs::path home = game.dir() / "home";
  fs::create_directories(home / "Pictures");
  const ScopedEnvironment env({{"HOME", home.string()},
                               {"XDG_CONFIG_HOME", (home / "config").string()},
                               {"XDG_PICTURES_DIR", ""}});
  const Screen picture;
  std::string error;
  const fs::path saved = save_screenshot_file(picture, error);
  EXPECT_EQ(saved.parent_path(), home / "Pictures" / "Flumberdash") << error;
  EXPECT_TRUE(fs::is_regular_file(saved));

  fs::remove_all(home / "Pictures" / "Flumberdash");
  std::ofstream(home / "Pictures" / "Flumberdash") << "in the way";
  const fs::path instead = save_screenshot_file(picture, error);
  EXPECT_EQ(instead.parent_path(), fs::current_path()) << error;
  EXPECT_TRUE(fs::is_regular_file(instead));

  set_png_writer(nullptr);
  error.clear();
  EXPECT_TRUE(save_screenshot_file(picture, error).empty());
  EXPECT_NE(error.find("saves no screenshots"), std::string::npos) << error;
}
