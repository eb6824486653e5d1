// The display: one program-wide Screen, its three modes, its palette and plot_pixel.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

enum class DisplayMode : uint8_t { graphics, hires, text };

struct Rgb6 {
  uint8_t red, green, blue;  // 0..63
  bool operator==(const Rgb6&) const = default;
};

// A 6-bit colour level as 8 bits, the way every picture the program writes or
// shows widens it.
inline uint8_t to_8_bits(uint8_t c6) {
  return static_cast<uint8_t>((c6 * 255 + 31) / 63);
}

struct Point16 {
  int16_t x, y;
  bool operator==(const Point16&) const = default;
};

constexpr int screen_width = 320;
constexpr int screen_height = 200;
constexpr int text_mode_columns = 80;
constexpr int text_rows = 25;

// Columns x0..x1 of a row; none when x0 > x1.
struct Span {
  int16_t x0 = 32767, x1 = -1;
};

struct Screen {
  DisplayMode display_mode = DisplayMode::text;                // the mode the program starts in
  std::array<uint8_t, screen_width * screen_height> pixels{};  // row-major palette indices
  std::array<Rgb6, 256> palette{};
  Point16 graphics_point{160, 100};
  uint8_t drawing_colour = 15;
  uint8_t text_colour = 7;
  int cursor_row = 1;     // 1..25
  int cursor_column = 1;  // 1..columns+1
  // The 80x25 text mode: characters and their colours, row-major.
  std::array<char, text_mode_columns * text_rows> text_chars{};
  std::array<uint8_t, text_mode_columns * text_rows> text_colours{};
  // Moves on whenever something visible changes; backends present when it has moved.
  uint64_t version = 0;
  // What was drawn on since a presenter last took it: the columns of each row
  // of the graphics picture, or everything (a mode, a palette or the whole
  // screen changed). Every write to pixels, palette or mode marks it, so that a
  // window converts and scales only that much again.
  std::array<Span, screen_height> touched{};
  bool touched_all = true;

  // x0 <= x1, both on the screen, as is y.
  void touch(int y, int x0, int x1) {
    Span& s = touched[static_cast<size_t>(y)];
    if (x0 < s.x0) s.x0 = static_cast<int16_t>(x0);
    if (x1 > s.x1) s.x1 = static_cast<int16_t>(x1);
  }
  void touch_box(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y) touch(y, x0, x1);
  }
  void touch_all() { touched_all = true; }
  void forget_touched() {
    touched.fill(Span{});
    touched_all = false;
  }
};

extern Screen screen;

// The standard VGA mode 13h palette that set_graphics_mode loads.
const std::array<Rgb6, 256>& default_palette();

// 320x200x256. Does nothing at all when the graphics mode is already active.
void set_graphics_mode();
// 640x480x16, passed through on the way out; nothing is drawn there.
void set_hires_mode();
// 80x25 text, blank, cursor at 1,1.
void set_text_mode();
// Graphics mode: every pixel 0, cursor 1,1, point (160,100), drawing colour = text colour.
void clear_screen();
// packed = red + 256 green + 65536 blue, each 0..63.
void set_palette_entry(int index, long packed);
// Sets the drawing colour and point; draws only when the point is on the screen.
void plot_pixel(float x, float y, float colour);

// Columns of the text grid of the active mode: 40, or 80 in the text mode.
int text_columns();

inline uint8_t& pixel_at(int x, int y) {
  return screen.pixels[static_cast<size_t>(y * screen_width + x)];
}
inline bool on_screen(int x, int y) {
  return x >= 0 && x < screen_width && y >= 0 && y < screen_height;
}
