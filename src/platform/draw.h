// Drawing primitives on the program-wide Screen: lines, boxes, circles, the flood
// fill and sprites. Coordinates go through to_int16; drawing clips at the screen edge.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A captured rectangle in its fixed storage: two 16-bit words (width x 8, height),
// then the pixel rows, top first.
struct SpriteBuffer {
  explicit SpriteBuffer(size_t storage_size = 0) : storage(storage_size, 0) {}
  std::vector<uint8_t> storage;
  int width() const;
  int height() const;
};

void draw_line(float x1, float y1, float x2, float y2, float colour);
void draw_box(float x1, float y1, float x2, float y2, float colour);
void fill_box(float x1, float y1, float x2, float y2, float colour);
void draw_circle(float cx, float cy, float radius, float colour);
void flood_fill(float x, float y, float paint, float border);
void capture_sprite(float x1, float y1, float x2, float y2, SpriteBuffer& buffer);
void put_sprite(float x, float y, const SpriteBuffer& buffer);
