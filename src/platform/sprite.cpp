// Sprites: a screen rectangle captured into its fixed storage and copied back whole.
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/draw.h"
#include "platform/numbers.h"
#include "platform/program.h"
#include "platform/screen.h"

namespace {

// Two 16-bit words, low byte first: the row length in bits, then the height. The pixels follow row
// by row, one byte each.
constexpr size_t header_size = 4;

int read_word(const std::vector<uint8_t>& storage, size_t at) {
  // Storage too short for its header reads as 0, so an empty buffer has width and height 0.
  if (storage.size() < at + 2) return 0;
  return storage[at] | storage[at + 1] << 8;
}

void write_word(std::vector<uint8_t>& storage, size_t at, int value) {
  storage[at] = static_cast<uint8_t>(value & 0xFF);
  storage[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

// Sprite rows are short (16 bytes for most): block moves beat a string move's start-up.
void copy_row(uint8_t* to, const uint8_t* from, int width) {
  // A width of 30 goes as one block of 16, one of 8 and 6 single bytes.
  int x = 0;
  for (; x + 16 <= width; x += 16) std::memcpy(to + x, from + x, 16);
  if (x + 8 <= width) {
    std::memcpy(to + x, from + x, 8);
    x += 8;
  }
  for (; x < width; ++x) to[x] = from[x];
}

size_t storage_needed(int width, int height) {
  return header_size + static_cast<size_t>(width) * static_cast<size_t>(height);
}

}  // namespace

int SpriteBuffer::width() const {
  return read_word(storage, 0) / 8;
}
int SpriteBuffer::height() const {
  return read_word(storage, 2);
}

void capture_sprite(float x1, float y1, float x2, float y2, SpriteBuffer& buffer) {
  note_platform_call();
  const int ax = to_int16(x1), ay = to_int16(y1), bx = to_int16(x2), by = to_int16(y2);
  // Both corners belong to the sprite and may come in either order: x from 25 to 10 is 16 wide.
  // The widest row that the header can hold is 8191 pixels, 65528 bits.
  const int width = std::abs(bx - ax) + 1, height = std::abs(by - ay) + 1;
  // The header keeps the row length in bits in one 16-bit word.
  if (width * 8 > 0xFFFF || buffer.storage.size() < storage_needed(width, height)) {
    fatal_error("Illegal function call");
  }
  // Written only after the size check, since write_word does not look at bounds itself.
  write_word(buffer.storage, 0, width * 8);
  write_word(buffer.storage, 2, height);
  const int left = std::min(ax, bx), top = std::min(ay, by);
  uint8_t* out = buffer.storage.data() + header_size;
  for (int y = top; y < top + height; ++y) {
    // Points off the screen are stored as 0, so each row keeps its full length.
    for (int x = left; x < left + width; ++x) *out++ = on_screen(x, y) ? pixel_at(x, y) : 0;
  }
  // The second corner as the caller gave it, not the sorted one.
  screen.graphics_point = Point16{static_cast<int16_t>(bx), static_cast<int16_t>(by)};
}

void put_sprite(float x, float y, const SpriteBuffer& buffer) {
  note_platform_call();
  // A sprite is not clipped: it must fit on the screen whole. copy_row writes straight into the
  // screen's rows, so the check has to come before it.
  const int left = to_int16(x), top = to_int16(y);
  const int width = buffer.width(), height = buffer.height();
  if (left < 0 || top < 0 || left + width > screen_width || top + height > screen_height ||
      buffer.storage.size() < storage_needed(width, height)) {
    fatal_error("Illegal function call");
  }
  const uint8_t* in = buffer.storage.data() + header_size;
  for (int row = 0; row < height; ++row, in += width) {
    copy_row(&pixel_at(left, top + row), in, width);
  }
  screen.graphics_point = Point16{static_cast<int16_t>(left), static_cast<int16_t>(top)};
  if (width > 0 && height > 0) {
    // An empty sprite changes no pixel, and its box would end before it starts, so neither the
    // touched area nor the version moves.
    screen.touch_box(left, top, left + width - 1, top + height - 1);
    ++screen.version;
  }
}
