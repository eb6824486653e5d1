// The VGA mode 13h power-on palette, built the way the hardware's table is laid out.
#include <array>

#include "platform/screen.h"

namespace {

using Palette = std::array<Rgb6, 256>;
using Levels = std::array<uint8_t, 5>;  // lowest to highest component of one hue run

constexpr Rgb6 standard_colours[16] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                       {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                       {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                       {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};

constexpr uint8_t grey_ramp[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};

// Three intensities (high, medium, low), each at three saturations.
constexpr Levels hue_levels[9] = {{0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
                                  {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
                                  {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};

// One run of 24 hues round the colour circle from blue: six legs of four steps,
// each moving one component between its lowest and highest level.
void add_hue_run(Palette& palette, int first, const Levels& level) {
  int red = 0, green = 0, blue = 4;  // indices into level
  int* const component[6] = {&red, &blue, &green, &red, &blue, &green};
  const int direction[6] = {+1, -1, +1, -1, +1, -1};
  int index = first;
  for (int leg = 0; leg < 6; ++leg) {
    for (int step = 0; step < 4; ++step) {
      palette[static_cast<size_t>(index++)] =
          Rgb6{level[static_cast<size_t>(red)], level[static_cast<size_t>(green)],
               level[static_cast<size_t>(blue)]};
      *component[leg] += direction[leg];
    }
  }
}

Palette make_default_palette() {
  Palette palette{};  // 248..255 stay black
  for (size_t i = 0; i < 16; ++i) {
    palette[i] = standard_colours[i];
    palette[16 + i] = Rgb6{grey_ramp[i], grey_ramp[i], grey_ramp[i]};
  }
  for (int run = 0; run < 9; ++run) add_hue_run(palette, 32 + 24 * run, hue_levels[run]);
  return palette;
}

}  // namespace

const std::array<Rgb6, 256>& default_palette() {
  static const Palette palette = make_default_palette();
  return palette;
}
