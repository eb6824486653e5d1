// The forty captures: their rectangles and storage, on a patterned sheet and on
// the committed flumb.spr.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/sprites.h"
#include "platform/screen.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Loads a sheet with load_sprites and checks the buffers in the global sprites against the
// rectangles listed by catalogue_rectangles, whose corners are inclusive. Each test starts from
// the fixture's cleared screen and must put flumb.spr in the current directory before loading.
// Pixels are then read back with pixel_of from a buffer and compared with pixel_at on the screen,
// with another buffer, or with the sheet's own bytes.
struct Capture {
  const SpriteBuffer* buffer;
  const char* name;
  int x1, y1, x2, y2;
  size_t storage;
};

// The screen rectangles, corners included, each sprite is captured from.
std::vector<Capture> catalogue_rectangles() {
  std::vector<Capture> all;
  for (int d = 1; d <= 16; ++d) {
    // The step is 15 for a width of 16, so neighbours overlap by one column: frame 1 covers 2 to
    // 17, frame 2 covers 17 to 32.
    const int x = 15 * (d - 1) + 2;
    all.push_back({&sprites.player_frame_a[d], "player_frame_a", x, 1, x + 15, 15, 244});
    // 16 x 14 pixels and 4 leading bytes need only 228 bytes; the storage is still 244, as for
    // player_frame_a.
    all.push_back({&sprites.player_frame_b[d], "player_frame_b", x, 16, x + 15, 29, 244});
  }
  all.push_back({&sprites.item_sprite[0], "item_sprite 0", 247, 1, 277, 11, 360});
  all.push_back({&sprites.item_sprite[1], "item_sprite 1", 277, 1, 302, 11, 292});
  all.push_back({&sprites.item_sprite[2], "item_sprite 2", 247, 11, 275, 25, 440});
  all.push_back({&sprites.item_sprite[3], "item_sprite 3", 279, 13, 295, 31, 328});
  for (int k = 1; k <= 4; ++k) {
    const int x = 297 + 5 * (k - 1);
    all.push_back({&sprites.shot_sprite[k], "shot_sprite", x, 11, x + 5, 16, 40});
  }
  return all;
}

int pixel_of(const SpriteBuffer& buffer, int x, int y) {
  // Pixels follow 4 leading bytes, one byte each, row by row: in a buffer 16 wide, (15, 1) is byte
  // 35. The caller keeps x and y in range.
  return buffer.storage[static_cast<size_t>(4 + y * buffer.width() + x)];
}

class SpriteCatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    start_test_platform();
    set_graphics_mode();
    clear_screen();
  }
  InsideScratchDir here_;
};

// A 320 x 32 sheet whose pixels all differ from their neighbours.
std::string patterned_sheet() {
  // 4 bits a pixel, rows at 118, right after the 16-entry colour table.
  std::string file = "BM\0\0\0\0\0\0\0\0\x76\0\0\0\x28\0\0\0\x40\x01\0\0\x20\0\0\0\x01\0\x04\0"s +
                     std::string(24, '\0');
  for (int k = 0; k < 16; ++k) file += std::string(3, static_cast<char>(k * 16)) + '\0';
  for (int r = 31; r >= 0; --r)
    for (int c = 0; c < 320; c += 2) {
      // Colours run from 1 to 15, never 0, so an undrawn pixel of the cleared screen cannot pass
      // for a drawn one.
      const auto colour = [r](int x) { return (x * 3 + r * 7) % 15 + 1; };
      // Two pixels share a byte, the left one in the high half; 160 bytes a row is a multiple of
      // four, so no padding is needed.
      file.push_back(static_cast<char>(colour(c) << 4 | colour(c + 1)));
    }
  return file;
}

}  // namespace

TEST_F(SpriteCatalogueTest, EachSpriteIsItsRectangleInItsOwnStorage) {
  // The temporary stream closes at the end of this statement, so the whole file is written before
  // load_sprites opens it.
  std::ofstream("flumb.spr", std::ios::binary) << patterned_sheet();
  ASSERT_EQ(fatal_message_of(load_sprites), std::nullopt);
  for (const Capture& c : catalogue_rectangles()) {
    const SpriteBuffer& b = *c.buffer;
    ASSERT_EQ(b.storage.size(), c.storage) << c.name << " " << c.x1;
    ASSERT_EQ(b.width(), c.x2 - c.x1 + 1) << c.name << " " << c.x1;
    ASSERT_EQ(b.height(), c.y2 - c.y1 + 1) << c.name << " " << c.x1;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x)
        ASSERT_EQ(pixel_of(b, x, y), pixel_at(c.x1 + x, c.y1 + y)) << c.name << " " << c.x1;
  }
}

TEST_F(SpriteCatalogueTest, NeighboursShareTheirEdges) {
  std::ofstream("flumb.spr", std::ios::binary) << patterned_sheet();
  ASSERT_EQ(fatal_message_of(load_sprites), std::nullopt);
  // Column 15 of frame d is screen column 15 * d + 2, where frame d + 1 begins. Only 14 rows are
  // compared because player_frame_b has no more.
  for (int d = 1; d < 16; ++d)
    for (int y = 0; y < 14; ++y) {
      EXPECT_EQ(pixel_of(sprites.player_frame_a[d], 15, y),
                pixel_of(sprites.player_frame_a[d + 1], 0, y));
      EXPECT_EQ(pixel_of(sprites.player_frame_b[d], 15, y),
                pixel_of(sprites.player_frame_b[d + 1], 0, y));
    }
  const auto& item = sprites.item_sprite;
  for (int y = 0; y < 11; ++y) EXPECT_EQ(pixel_of(item[0], 30, y), pixel_of(item[1], 0, y));
  for (int x = 0; x < 29; ++x) EXPECT_EQ(pixel_of(item[0], x, 10), pixel_of(item[2], x, 0));
  // Column 20 of item 1 is screen column 297, the left edge of the first shot.
  for (int x = 0; x < 6; ++x)
    EXPECT_EQ(pixel_of(item[1], 20 + x, 10), pixel_of(sprites.shot_sprite[1], x, 0));
  for (int k = 1; k < 4; ++k)
    for (int y = 0; y < 6; ++y)
      EXPECT_EQ(pixel_of(sprites.shot_sprite[k], 5, y), pixel_of(sprites.shot_sprite[k + 1], 0, y));
}

TEST_F(SpriteCatalogueTest, TheCommittedSheetLandsWhereTheCapturesLook) {
  fs::copy_file(fs::path(FLUMB_SOURCE_DIR) / "data" / "flumb.spr", "flumb.spr");
  std::ifstream in("flumb.spr", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(fatal_message_of(load_sprites), std::nullopt);

  // Every image pixel that fits on the screen, column c and row r from the top
  // at (c + 2, r + 1); the top-left one first of all.
  const auto image_pixel = [&](int c, int r) {
    // Rows are stored bottom up, so the top row, r = 0, comes last, 31 * 160 bytes after the
    // first.
    const uint8_t b = static_cast<uint8_t>(file[static_cast<size_t>(118 + (31 - r) * 160 + c / 2)]);
    return c % 2 == 0 ? b >> 4 : b & 15;
  };
  // Must hold before image_pixel indexes the file, which it does without a bounds check.
  ASSERT_GE(file.size(), 118u + 160u * 32u);
  EXPECT_EQ(pixel_at(2, 1), image_pixel(0, 0));
  // Column 318 would land at x = 320, just off the screen.
  for (int r = 0; r < 32; ++r)
    for (int c = 0; c < 318; ++c)
      ASSERT_EQ(pixel_at(c + 2, r + 1), image_pixel(c, r)) << c << "," << r;

  for (const Capture& c : catalogue_rectangles()) {
    EXPECT_EQ(c.buffer->width(), c.x2 - c.x1 + 1) << c.name;
    EXPECT_EQ(c.buffer->height(), c.y2 - c.y1 + 1) << c.name;
  }
  // Text cells and the menu box stand on colour 0: it stays black.
  EXPECT_EQ(screen.palette[0], (Rgb6{0, 0, 0}));
}
