#include "platform/screen.h"

#include "platform/backend.h"
#include "platform/numbers.h"
#include "platform/program.h"

Screen screen;

namespace {

void home_text_cursor() {
  screen.cursor_row = 1;
  screen.cursor_column = 1;
}

}  // namespace

void set_graphics_mode() {
  note_platform_call();
  if (screen.display_mode == DisplayMode::graphics) return;
  screen.display_mode = DisplayMode::graphics;
  screen.pixels.fill(0);
  screen.palette = default_palette();
  screen.graphics_point = Point16{160, 100};
  screen.drawing_colour = 15;
  screen.text_colour = 15;
  home_text_cursor();
  screen.touch_all();
  ++screen.version;
}

// Nothing is ever drawn in this mode; the picture stays as the graphics mode left it
// so that a last screenshot still shows it.
void set_hires_mode() {
  note_platform_call();
  screen.display_mode = DisplayMode::hires;
  screen.touch_all();
  ++screen.version;
}

// The graphics picture and palette are left alone for the same reason: the text mode
// shows only its own grid.
void set_text_mode() {
  note_platform_call();
  screen.display_mode = DisplayMode::text;
  screen.text_chars.fill(' ');
  screen.text_colours.fill(7);
  screen.text_colour = 7;
  home_text_cursor();
  screen.touch_all();
  ++screen.version;
}

void clear_screen() {
  note_platform_call();
  screen.pixels.fill(0);
  home_text_cursor();
  screen.graphics_point = Point16{160, 100};
  screen.drawing_colour = screen.text_colour;
  screen.touch_all();
  ++screen.version;
}

void set_palette_entry(int index, long packed) {
  note_platform_call();
  const long red = packed & 0xFF, green = (packed >> 8) & 0xFF, blue = (packed >> 16) & 0xFF;
  if (index < 0 || index > 255 || packed < 0 || (packed >> 24) != 0 || red > 63 || green > 63 ||
      blue > 63) {
    fatal_error("Illegal function call");
  }
  screen.palette[static_cast<size_t>(index)] =
      Rgb6{static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
  screen.touch_all();
  ++screen.version;
}

void plot_pixel(float x, float y, float colour) {
  note_platform_call();
  const int px = to_int16(x), py = to_int16(y);
  const uint8_t c = to_colour(colour);
  screen.graphics_point = Point16{static_cast<int16_t>(px), static_cast<int16_t>(py)};
  screen.drawing_colour = c;
  if (!on_screen(px, py)) return;
  pixel_at(px, py) = c;
  screen.touch(py, px, px);
  ++screen.version;
}

int text_columns() {
  return screen.display_mode == DisplayMode::graphics ? 40 : 80;
}
