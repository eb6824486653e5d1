// The sprite sheet: flumb.spr, a 4-bit BMP, read byte by byte onto the screen
// and into palette entries 0..15, then the forty sprites captured from it.
#include "assets/sprites.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/program.h"
#include "platform/screen.h"

SpriteCatalogue sprites;

namespace {

constexpr int header_size = 54;

struct SheetHeader {
  uint32_t pixel_offset = 0;  // bfOffBits: where the rows start
  int32_t width = 0;          // biWidth
  int16_t first_row = 0;      // the low 16 bits of biHeight: the screen row of the first stored row
};

// One byte of what was read; a byte the file did not have is the run-time error
// the game has always given for it.
uint8_t take_byte(const std::string& bytes, size_t offset) {
  if (offset >= bytes.size()) fatal_error("Illegal function call");
  return static_cast<uint8_t>(bytes[offset]);
}

uint32_t little_endian(const std::array<uint8_t, header_size>& bytes, size_t offset, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[offset + static_cast<size_t>(i)];
  return value;
}

SheetHeader read_sheet_header() {
  const std::string bytes = read_bytes(header_size);
  std::array<uint8_t, header_size> header{};
  for (size_t offset = 2; offset < header_size; ++offset) header[offset] = take_byte(bytes, offset);
  SheetHeader sheet;
  sheet.pixel_offset = little_endian(header, 10, 4);
  sheet.width = static_cast<int32_t>(little_endian(header, 18, 4));
  sheet.first_row = static_cast<int16_t>(little_endian(header, 22, 2));
  return sheet;
}

// The colour table is everything between the header and the rows, its length
// taken as a 16-bit count. An offset inside the header leaves no table at all,
// so the first colour byte is already missing.
std::string read_colour_table(const SheetHeader& sheet) {
  if (sheet.pixel_offset <= header_size) return {};
  return read_bytes(static_cast<uint16_t>(sheet.pixel_offset - header_size));
}

// Entry k is blue, green, red, reserved; the display takes 6-bit components.
void set_sheet_palette(const std::string& table) {
  for (size_t k = 0; k < 16; ++k) {
    const long red = take_byte(table, 4 * k + 2) / 4;
    const long green = take_byte(table, 4 * k + 1) / 4;
    const long blue = take_byte(table, 4 * k) / 4;
    set_palette_entry(static_cast<int>(k), red + 256 * green + 65536 * blue);
  }
}

// Rows are stored bottom-up, two pixels a byte (high half on the left), each
// row padded to a multiple of 8 pixels. Image column c lands on screen column
// c + 2, and the first stored row on screen row first_row.
void draw_sheet_rows(const SheetHeader& sheet) {
  const int64_t row_length = ((static_cast<int64_t>(sheet.width) - 1) | 7) + 1;
  // A width of 0 (or a few below) gives rows of no bytes, which would never reach the end.
  if (row_length / 2 < 1 || row_length / 2 > INT32_MAX) fatal_error("Illegal function call");
  const int bytes_per_row = static_cast<int>(row_length / 2);
  float y = sheet.first_row;
  do {
    const std::string row = read_bytes(bytes_per_row);
    const int64_t n = std::min<int64_t>(sheet.width / 2, static_cast<int64_t>(row.size()));
    for (int64_t j = 1; j <= n; ++j) {
      const uint8_t b = static_cast<uint8_t>(row[static_cast<size_t>(j - 1)]);
      plot_pixel(static_cast<float>(2 * j + 1), y, static_cast<float>(b & 15));
      plot_pixel(static_cast<float>(2 * j), y, static_cast<float>(b / 16));
    }
    y = y - 1.0f;
  } while (!at_end_of_file());
}

void capture(float x1, float y1, float x2, float y2, size_t storage, SpriteBuffer& buffer) {
  buffer = SpriteBuffer(storage);
  capture_sprite(x1, y1, x2, y2, buffer);
}

// Neighbouring rectangles share an edge: the player frames step by 15 and are
// 16 wide, and food and projectile frames meet on common rows and columns.
void capture_sprite_catalogue() {
  for (int d = 1; d <= 16; ++d) {
    const float x = static_cast<float>(15 * (d - 1) + 2);
    capture(x, 1, x + 15.0f, 15, 244, sprites.player_frame_a[static_cast<size_t>(d)]);
  }
  for (int d = 1; d <= 16; ++d) {
    const float x = static_cast<float>(15 * (d - 1) + 2);
    capture(x, 16, x + 15.0f, 29, 244, sprites.player_frame_b[static_cast<size_t>(d)]);
  }
  capture(247, 1, 277, 11, 360, sprites.item_sprite[0]);
  capture(277, 1, 302, 11, 292, sprites.item_sprite[1]);
  capture(247, 11, 275, 25, 440, sprites.item_sprite[2]);
  capture(279, 13, 295, 31, 328, sprites.item_sprite[3]);
  for (int k = 1; k <= 4; ++k) {
    const float x = static_cast<float>(297 + 5 * (k - 1));
    capture(x, 11, x + 5.0f, 16, 40, sprites.shot_sprite[static_cast<size_t>(k)]);
  }
}

}  // namespace

void load_sprites() {
  // Read-only: a missing sheet is "File not found" and leaves no empty file behind.
  open_file("flumb.spr", 1, FileMode::read_bytes);
  const SheetHeader sheet = read_sheet_header();
  set_sheet_palette(read_colour_table(sheet));
  draw_sheet_rows(sheet);
  close_all_files();
  capture_sprite_catalogue();
}
