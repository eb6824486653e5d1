// The maker's signature on the menu screen: four capitals, M J C D, each one pen
// string from its start point, 11 pixels tall between y 10 and 20.
#include "platform/pen.h"
#include "platform/screen.h"
#include "shell/farewell.h"

namespace {

struct CreditLetter {
  float x, y;  // where the pen starts
  const char* moves;
};

constexpr CreditLetter credit_letters[] = {
    {20, 20, "u10f5e5d10"},            // M, x 20..30
    {35, 20, "l1h1u2d2f1r1e1u9l3r4"},  // J, x 33..37: the hook, the stem, the top bar
    {47, 10, "l8d10r8"},               // C, x 39..47
    {50, 20, "u10r5f2d6g2l5"},         // D, x 50..57
};

}  // namespace

// Drawn over whatever is there; the next menu opening clears them.
void draw_credit_letters() {
  for (const CreditLetter& letter : credit_letters) {
    plot_pixel(letter.x, letter.y, 14);
    draw_pen_string(letter.moves);
  }
}
