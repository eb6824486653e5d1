/*
 * Lays out a tall picture of palette indices and writes it as a palette PNG. Each section function
 * draws from a given y downwards and returns the y where the next may start, so
 * write_contact_sheet only has to chain them. Sprites are looked up in the layout and copied from
 * the composed sheet, not from the art. The canvas starts taller than needed and is cut to the
 * last y before it is written.
 */
#include "contact.h"

#include <png.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "font.h"

namespace {

// The first five are palette indices and must stay below 16, the size of the PNG palette; the
// scales count picture pixels for one sheet or font pixel.
constexpr int field = 2;
constexpr int border = 1;
constexpr int ring = 3;
constexpr int label = 15;
constexpr int heading = 14;
constexpr int scale = 6;
constexpr int text_scale = 2;

// A picture of palette indices, turned into RGB only when written.
struct Canvas {
  int width, height;
  std::vector<uint8_t> pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), field) {}
  void set(int x, int y, uint8_t colour) {
    if (x >= 0 && x < width && y >= 0 && y < height)
      pixels[static_cast<size_t>(y * width + x)] = colour;
  }
  void block(int x, int y, int size, uint8_t colour) {
    for (int dy = 0; dy < size; ++dy)
      for (int dx = 0; dx < size; ++dx) set(x + dx, y + dy, colour);
  }
};

void draw_text(Canvas& canvas, int x, int y, const std::string& text, uint8_t colour,
               int size = text_scale) {
  for (char c : text) {
    if (const char* const* rows = glyph_rows(c))
      for (int r = 0; r < glyph_height; ++r)
        for (int k = 0; k < glyph_width; ++k)
          if (rows[r][k] == 'X') canvas.block(x + k * size, y + r * size, size, colour);
    x += (glyph_width + 1) * size;
  }
}

// Holds only for text drawn at the default size: "player_frame_a" has 14 characters of (5 + 1) * 2
// pixels, so 168, the gap after the last one included.
int text_width(const std::string& text) {
  return static_cast<int>(text.size()) * (glyph_width + 1) * text_scale;
}

// Copies a rectangle of the sheet, every pixel overwritten as put_sprite does.
void draw_sprite(Canvas& canvas, const SheetImage& sheet, const SpritePlace& place, int x, int y,
                 int size) {
  for (int r = 0; r < place.height; ++r)
    for (int c = 0; c < place.width; ++c)
      canvas.block(x + c * size, y + r * size, size, sheet.at(place.x + c, place.y + r));
}

const SpritePlace& find_place(const std::vector<SpritePlace>& places, const std::string& group,
                              int index) {
  for (const SpritePlace& place : places)
    if (place.group == group && place.index == index) return place;
  throw std::runtime_error("no place for " + group);
}

// Expects 1..16. Odd directions take one of the eight names, so 5 reads names[2] and gives "5
// right"; even ones show the number alone.
std::string direction_label(int d) {
  const char* names[] = {"up",   "up-right",  "right", "down-right",
                         "down", "down-left", "left",  "up-left"};
  return d % 2 == 1 ? std::to_string(d) + " " + names[(d - 1) / 2] : std::to_string(d);
}

constexpr int margin = 24;
constexpr int line = (glyph_height + 2) * text_scale;

// Draws directions 1..8, then 9..16 below them. In each half frame a takes 15 rows and frame b 14,
// with 12 pixels between, so a half is 22 + 29 * 6 + 12 + 24 = 232 pixels high.
int draw_players(Canvas& canvas, const SheetImage& sheet, const std::vector<SpritePlace>& places,
                 int y) {
  const int names_width = text_width("player_frame_a") + margin;
  const int cell = 16 * scale + 60;
  for (int half = 0; half < 2; ++half) {
    for (int k = 0; k < 8; ++k) {
      const int d = 8 * half + k + 1;
      const int x = margin + names_width + k * cell;
      draw_text(canvas, x, y, direction_label(d), label);
      draw_sprite(canvas, sheet, find_place(places, "player_frame_a", d), x, y + line, scale);
      draw_sprite(canvas, sheet, find_place(places, "player_frame_b", d), x,
                  y + line + 15 * scale + 12, scale);
    }
    draw_text(canvas, margin, y + line + 7 * scale, "player_frame_a", label);
    draw_text(canvas, margin, y + line + 15 * scale + 12 + 7 * scale, "player_frame_b", label);
    y += line + 29 * scale + 12 + margin;
  }
  return y;
}

int draw_row(Canvas& canvas, const SheetImage& sheet, const std::vector<SpritePlace>& places,
             const std::string& group, int first, int y) {
  int x = margin;
  int tallest = 0;
  for (int k = first; k < first + 4; ++k) {
    const SpritePlace& place = find_place(places, group, k);
    const std::string name = group + " " + std::to_string(k);
    draw_text(canvas, x, y, name, label);
    draw_sprite(canvas, sheet, place, x, y + line, scale);
    // The wider of name and sprite sets the step: a shot is 6 * 6 = 36 pixels wide but its name
    // 156, so the next one starts 196 further on.
    x += std::max(text_width(name), place.width * scale) + 40;
    tallest = std::max(tallest, place.height * scale);
  }
  return y + line + tallest + margin;
}

// The power ring's outline, as the game draws it on the 4:3 display.
void draw_ring(Canvas& canvas, int cx, int cy, int r, int size, int ox, int oy) {
  // Squeezes a vertical distance to about five sixths, rounded: 10 becomes 2258 / 256 = 8. Only
  // distances from 0 up are passed and the sign is put on afterwards, so top and bottom mirror
  // exactly.
  const auto s = [](int v) { return (213 * v + 128) / 256; };
  int x = 0, y = r, d = 1 - r;
  // Walks one eighth of a circle in whole numbers and mirrors it; the sign of d tells whether y
  // steps in. With r = 10 it goes from (0, 10) through (3, 10) and (4, 9) to (7, 7), which is
  // drawn before the loop ends.
  while (true) {
    const int points[8][2] = {{y, -s(x)}, {-x, -s(y)}, {-y, s(x)}, {x, s(y)},
                              {x, -s(y)}, {-y, -s(x)}, {-x, s(y)}, {y, s(x)}};
    for (const auto& p : points)
      canvas.block(ox + (cx + p[0]) * size, oy + (cy + p[1]) * size, size, ring);
    if (x >= y) break;
    if (d >= 0) {
      d += 2 * (x - y) + 5;
      --y;
    } else {
      d += 2 * x + 3;
    }
    ++x;
  }
}

// A corner of the play field at three times its size: the player walking,
// turning and powered up, food creeping in, a projectile in flight.
int draw_scene(Canvas& canvas, const SheetImage& sheet, const std::vector<SpritePlace>& places,
               int y) {
  constexpr int size = 3;
  constexpr int w = 260, h = 110;
  const int ox = margin, oy = y + line;
  draw_text(canvas, margin, y, "on the field, three times the play size", heading);
  for (int x = 0; x < w; ++x) {
    canvas.block(ox + x * size, oy, size, border);
    canvas.block(ox + x * size, oy + (h - 1) * size, size, border);
  }
  for (int r = 0; r < h; ++r) {
    canvas.block(ox, oy + r * size, size, border);
    canvas.block(ox + (w - 1) * size, oy + r * size, size, border);
  }
  const auto put = [&](const std::string& group, int index, int x, int yy) {
    draw_sprite(canvas, sheet, find_place(places, group, index), ox + x * size, oy + yy * size,
                size);
  };
  for (int d = 1; d <= 8; ++d)
    put(d % 2 ? "player_frame_a" : "player_frame_b", d, 12 + 26 * (d - 1), 12);
  for (int d = 9; d <= 16; ++d)
    put(d % 2 ? "player_frame_b" : "player_frame_a", d, 12 + 26 * (d - 9), 36);
  put("player_frame_a", 5, 30, 72);
  // Comes after the player because a sprite overwrites its whole rectangle, which the ring
  // crosses, for example at (44, 85).
  draw_ring(canvas, 30 + 7, 72 + 7, 10, size, ox, oy);
  for (int k = 1; k <= 4; ++k) put("shot_sprite", k, 52 + 12 * k, 77);
  put("item_sprite", 0, 130, 66);
  put("item_sprite", 1, 172, 84);
  put("item_sprite", 2, 206, 62);
  put("item_sprite", 3, 236, 80);
  return oy + h * size + margin;
}

int draw_whole_sheet(Canvas& canvas, const SheetImage& sheet, int y) {
  constexpr int size = 3;
  draw_text(canvas, margin, y, "the sheet as the game draws it, three times", heading);
  for (int r = 0; r < sheet_height; ++r)
    for (int c = 0; c < sheet_width; ++c)
      canvas.block(margin + c * size, y + line + r * size, size, sheet.at(c, r));
  return y + line + sheet_height * size + margin;
}

void write_png(const Canvas& canvas, const SheetImage& sheet, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) throw std::runtime_error(path + ": cannot be written");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back here. No object with a destructor may be created
  // between this and the end of writing, since the jump would skip its cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    throw std::runtime_error(path + ": cannot be written");
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(canvas.width),
               static_cast<png_uint_32>(canvas.height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Kept in index order, so the canvas's indices need no translation; a component of 63 becomes 63
  // * 4 + 3 = 255.
  png_color colours[16];
  for (int k = 0; k < 16; ++k)
    colours[k] = {to_byte(sheet.colours[k].red), to_byte(sheet.colours[k].green),
                  to_byte(sheet.colours[k].blue)};
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height; ++y)
    png_write_row(png,
                  const_cast<png_bytep>(&canvas.pixels[static_cast<size_t>(y * canvas.width)]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered data may reach the disk only now, so a full disk can first show here.
  if (std::fclose(file) != 0) throw std::runtime_error(path + ": cannot be written");
}

}  // namespace

void write_contact_sheet(const SheetImage& sheet, const std::string& path) {
  const std::vector<SpritePlace> places = sprite_places();
  // The width is that of the player rows: 48 + 168 + 24 + 8 * 156 = 1488. The height is only a
  // bound and must exceed the final y, 1308 with the present sections, because set drops whatever
  // falls below it.
  Canvas canvas(margin * 2 + text_width("player_frame_a") + margin + 8 * (16 * scale + 60), 2400);
  int y = margin;
  draw_text(canvas, margin, y, "player frames by direction: a over b", heading);
  y = draw_players(canvas, sheet, places, y + line + 8);
  draw_text(canvas, margin, y, "food and the projectile", heading);
  y = draw_row(canvas, sheet, places, "item_sprite", 0, y + line + 8);
  y = draw_row(canvas, sheet, places, "shot_sprite", 1, y);
  y = draw_scene(canvas, sheet, places, y);
  y = draw_whole_sheet(canvas, sheet, y);
  // Rows lie top first and the width stays the same, so shrinking the vector cuts off only unused
  // rows at the bottom.
  canvas.height = y;
  canvas.pixels.resize(static_cast<size_t>(canvas.width * canvas.height));
  write_png(canvas, sheet, path);
}
