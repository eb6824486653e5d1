// Reading flumb.spr: small bitmaps made here, in a scratch directory, and the
// committed sheet itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "assets/sprites.h"
#include "platform/screen.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

std::string little_endian(uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
  return out;
}

// The 54-byte file and information header of a 4-bit bitmap.
std::string bmp_header(int32_t width, int32_t height, uint32_t pixel_offset) {
  return "BM" + little_endian(0, 4) + little_endian(0, 4) + little_endian(pixel_offset, 4) +
         little_endian(40, 4) + little_endian(static_cast<uint32_t>(width), 4) +
         little_endian(static_cast<uint32_t>(height), 4) + little_endian(1, 2) +
         little_endian(4, 2) + std::string(24, '\0');
}

// Sixteen entries, blue green red reserved; entry k is a plain grey k * 16.
std::string grey_table() {
  std::string table;
  for (int k = 0; k < 16; ++k) table += std::string(3, static_cast<char>(k * 16)) + '\0';
  return table;
}

std::string bmp(int32_t width, int32_t height, const std::string& rows,
                const std::string& table = grey_table()) {
  return bmp_header(width, height, static_cast<uint32_t>(54 + table.size())) + table + rows;
}

using Pixel = std::tuple<int, int, int>;  // x, y, colour

// Every pixel that is not colour 0, row by row.
std::vector<Pixel> drawn_pixels() {
  std::vector<Pixel> drawn;
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x)
      if (pixel_at(x, y) != 0) drawn.emplace_back(x, y, pixel_at(x, y));
  return drawn;
}

class SpriteSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    start_test_platform();
    set_graphics_mode();
    clear_screen();
  }
  static void write_sheet(const std::string& bytes) {
    std::ofstream("flumb.spr", std::ios::binary) << bytes;
  }
  // A fresh screen and palette, then the sheet.
  static std::optional<std::string> load(const std::string& bytes) {
    start_test_platform();
    set_graphics_mode();
    clear_screen();
    write_sheet(bytes);
    return fatal_message_of(load_sprites);
  }
  InsideScratchDir here_;
};

}  // namespace

TEST_F(SpriteSheet, PaletteTakesEachColourByteDividedByFour) {
  std::string table = grey_table();
  table.replace(0, 4, "\x03\x04\xFF\x00"s);       // entry 0: blue 3, green 4, red 255
  table.replace(7 * 4, 4, "\xFF\x03\x04\x00"s);   // entry 7
  table.replace(15 * 4, 4, "\x04\xFF\x03\x09"s);  // entry 15, reserved byte ignored
  ASSERT_EQ(load(bmp(8, 1, std::string(4, '\0'), table)), std::nullopt);
  EXPECT_EQ(screen.palette[0], (Rgb6{63, 1, 0}));
  EXPECT_EQ(screen.palette[7], (Rgb6{1, 0, 63}));
  EXPECT_EQ(screen.palette[15], (Rgb6{0, 63, 1}));
  EXPECT_EQ(screen.palette[4], (Rgb6{16, 16, 16}));
  for (size_t k = 16; k < 256; ++k) EXPECT_EQ(screen.palette[k], default_palette()[k]) << k;
}

TEST_F(SpriteSheet, RowsLandBottomUpFromTheRowBiHeightNames) {
  struct Case {
    const char* what;
    std::string file;
    std::vector<Pixel> drawn;
  };
  const std::string quiet(4, '\0');
  const Case cases[] = {
      {"column c at c + 2, high half-byte on the left, first row at the bottom",
       bmp(4, 2, "\x12\x34" + std::string(2, '\0') + "\x56\x70" + std::string(2, '\0')),
       {{2, 1, 5}, {3, 1, 6}, {4, 1, 7}, {2, 2, 1}, {3, 2, 2}, {4, 2, 3}, {5, 2, 4}}},
      {"an odd width leaves the last pixel of each row undrawn",
       bmp(5, 1, "\x12\x34\x56" + std::string(1, '\0')),
       {{2, 1, 1}, {3, 1, 2}, {4, 1, 3}, {5, 1, 4}}},
      {"a file that ends mid-row draws what it has and stops",
       bmp(4, 3, "\x11\x11\x00\x00\x22"s),
       {{2, 2, 2}, {3, 2, 2}, {2, 3, 1}, {3, 3, 1}, {4, 3, 1}, {5, 3, 1}}},
      {"a file that ends after the colour table draws nothing", bmp(8, 3, ""), {}},
      {"fewer rows than biHeight: the first still goes to row biHeight",
       bmp(8, 10, "\x30" + std::string(3, '\0')),
       {{2, 10, 3}}},
      {"more rows than biHeight: the extra reach row 0, then leave the screen",
       bmp(2, 1, "\x10\x00\x00\x00\x20\x00\x00\x00\x30\x00\x00\x00"s),
       {{2, 0, 2}, {2, 1, 1}}},
      {"a negative biHeight starts above the screen", bmp(8, -2, quiet + quiet), {}},
      {"only the low 16 bits of biHeight count",
       bmp(2, 0x10002, "\x40" + std::string(3, '\0')),
       {{2, 2, 4}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(load(c.file), std::nullopt) << c.what;
    EXPECT_EQ(drawn_pixels(), c.drawn) << c.what;
  }
}

TEST_F(SpriteSheet, BytesBeyondSixteenColoursAreSkippedAsPartOfTheTable) {
  const std::string table = grey_table() + "\x77\x77\x77\x77"s;
  ASSERT_EQ(load(bmp(2, 1, "\x50" + std::string(3, '\0'), table)), std::nullopt);
  EXPECT_EQ(drawn_pixels(), (std::vector<Pixel>{{2, 1, 5}}));
}

TEST_F(SpriteSheet, AShortHeaderIsAnIllegalFunctionCallBeforeAnythingIsDrawn) {
  for (size_t length : {0u, 2u, 53u}) {
    EXPECT_EQ(load(bmp(8, 1, std::string(4, '\x11')).substr(0, length)), "Illegal function call")
        << length;
    EXPECT_EQ(screen.palette, default_palette()) << length;
    EXPECT_EQ(screen.graphics_point, (Point16{160, 100})) << length;  // no pixel plotted
  }
}

TEST_F(SpriteSheet, AShortColourTableFailsAtTheFirstMissingByte) {
  struct Case {
    size_t table_bytes;
    int entries_set;
    bool fails;
  };
  // Entry k takes its red, green and blue bytes; the reserved byte is never taken.
  const Case cases[] = {{0, 0, true}, {21, 5, true}, {22, 5, true}, {23, 6, true}, {63, 16, false}};
  for (const Case& c : cases) {
    std::string table;
    for (int k = 0; k < 16; ++k) table += "\x04\x08\x0C\x00"s;
    table.resize(c.table_bytes);
    // A short table eats into the rows, so the rows are left out here.
    const std::string file = bmp_header(8, 1, static_cast<uint32_t>(54 + c.table_bytes)) + table;
    const std::optional<std::string> message = load(file);
    EXPECT_EQ(message, c.fails ? std::optional<std::string>("Illegal function call") : std::nullopt)
        << c.table_bytes;
    for (int k = 0; k < 16; ++k)
      EXPECT_EQ(screen.palette[k], (k < c.entries_set ? Rgb6{3, 2, 1} : default_palette()[k]))
          << c.table_bytes << " entry " << k;
  }
}

TEST_F(SpriteSheet, APixelOffsetInsideTheHeaderLeavesNoColourTable) {
  EXPECT_EQ(load(bmp_header(8, 1, 10) + grey_table()), "Illegal function call");
  EXPECT_EQ(screen.palette, default_palette());
}

TEST_F(SpriteSheet, AMissingSheetIsFileNotFoundAndCreatesNoFile) {
  EXPECT_EQ(fatal_message_of(load_sprites), "File not found");
  EXPECT_FALSE(fs::exists("flumb.spr"));
}

// Rows of no bytes would never reach the end of the file.
TEST_F(SpriteSheet, AWidthWithoutBytesPerRowIsAnIllegalFunctionCall) {
  for (int32_t width : {0, -1, -8})
    EXPECT_EQ(load(bmp(width, 1, std::string(8, '\x11'))), "Illegal function call") << width;
}

namespace {

// WCAG relative luminance of a palette entry as the display shows it (8 bits a component).
double relative_luminance(const Rgb6& colour) {
  auto linear = [](uint8_t six) {
    const double c = ((six * 255 + 31) / 63) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrast_ratio(const Rgb6& a, const Rgb6& b) {
  const double la = relative_luminance(a), lb = relative_luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

// The menu's record line is printed in colour 55 on the fill of colour 4, which
// the committed sheet sets: it must read as large text does (3:1).
TEST(CommittedSheet, TheMenuRecordLineReadsOnTheMenuBackground) {
  InsideScratchDir here(true);
  start_test_platform();
  set_graphics_mode();
  ASSERT_EQ(fatal_message_of(load_sprites), std::nullopt);
  EXPECT_GE(contrast_ratio(screen.palette[55], screen.palette[4]), 3.0);
}
