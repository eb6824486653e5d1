// The window converts again only what the Screen marks as drawn on: after any
// drawing, and at every tick of whole stored sessions, the picture it keeps
// must be the full conversion of the screen, and the bands it reports must
// hold every pixel that changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/draw.h"
#include "platform/pen.h"
#include "platform/program.h"
#include "platform/screen.h"
#include "platform/sdl/picture.h"
#include "platform/session/headless.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"
#include "platform/text.h"
#include "shell/main_loop.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace {

// Updates the kept picture and checks it against the screen drawn afresh.
class PictureCheck {
 public:
  // Each call covers what was drawn since the one before, as the kept picture lives on between
  // calls. A failed ASSERT leaves only this method, so a caller runs on unless it asks about the
  // failure itself.
  void check(const std::string& where) {
    // Copied before the update, which changes the kept pixels; the bands can only be judged
    // against the picture as it was.
    const Picture32 before = kept();
    std::vector<Band> bands;
    const bool whole = kept_.update(screen, bands);
    Picture32 full;
    render_screen(screen, full);
    const Picture32 now = kept();
    ASSERT_EQ(now.width, full.width) << where;
    ASSERT_EQ(now.height, full.height) << where;
    ASSERT_TRUE(now.pixels == full.pixels) << where << ": the kept picture is not the screen";
    // A whole update is not held to its bands, and once the size has changed the same index no
    // longer means the same place in both pictures.
    if (whole || before.width != now.width || before.height != now.height) return;
    for (int y = 0; y < now.height; ++y)
      for (int x = 0; x < now.width; ++x) {
        const size_t i = static_cast<size_t>(y * now.width + x);
        if (before.pixels[i] == now.pixels[i]) continue;
        bool inside = false;
        // Bands are half-open: x0 = 20 and x1 = 30 hold columns 20 to 29. A band larger than the
        // change passes; only a changed pixel outside them all fails.
        for (const Band& b : bands) inside |= x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1;
        ASSERT_TRUE(inside) << where << ": (" << x << "," << y << ") changed outside the bands";
      }
  }

 private:
  // What the kept picture gives the scaler, row by row.
  Picture32 kept() {
    // Rows are asked for one at a time, so nothing is assumed about how they lie in memory. The
    // copy is packed, with pixel (x, y) at y * width + x, the index check() uses.
    Picture32 p{kept_.width(), kept_.height(), {}};
    for (int y = 0; y < p.height; ++y) {
      const uint32_t* row = kept_.row(y, 0, p.width);
      p.pixels.insert(p.pixels.end(), row, row + p.width);
    }
    return p;
  }

  ScreenPicture kept_;
};

struct Drawing {
  const char* name;
  std::function<void()> draw;
};

// Both corners belong to the box, so 100..115 by 100..114 is 16 x 15 = 240 pixels, and the buffer
// size adds 4 to that. The square stays on the screen after the capture, so it is part of the
// drawing under test.
SpriteBuffer captured_square() {
  SpriteBuffer b(4 + 16 * 15);
  fill_box(100, 100, 115, 114, 9);
  plot_pixel(103, 104, 12);
  capture_sprite(100, 100, 115, 114, b);
  return b;
}

const Drawing drawings[] = {
    {"plot_pixel", [] { plot_pixel(319, 199, 4); }},
    {"draw_line across", [] { draw_line(-10, 50, 400, 50, 3); }},
    {"draw_line down", [] { draw_line(17, -5, 17, 250, 5); }},
    {"draw_line sloped", [] { draw_line(300, 10, 200, 110, 6); }},
    {"draw_box", [] { draw_box(10, 10, 330, 120, 7); }},
    {"fill_box", [] { fill_box(40, 30, 90, 75, 8); }},
    {"draw_circle inside", [] { draw_circle(160, 100, 40, 9); }},
    {"draw_circle clipped", [] { draw_circle(5, 195, 30, 10); }},
    {"flood_fill",
     [] {
       // The box is the fill's border: the fill starts inside it and stops at colour 11.
       draw_box(50, 50, 150, 150, 11);
       flood_fill(100, 100, 12, 11);
     }},
    {"flood_fill of everything", [] { flood_fill(0, 0, 13, 200); }},
    {"put_sprite",
     [] {
       const SpriteBuffer b = captured_square();
       put_sprite(0, 0, b);
       // The last place where the whole sprite fits: 304 + 15 = 319 and 185 + 14 = 199.
       put_sprite(304, 185, b);
     }},
    {"pen string",
     [] {
       plot_pixel(55, 59, 42);
       draw_pen_string("r10h3d6e3l2ud3");
     }},
    {"text",
     [] {
       locate_cursor(3, 38);
       set_text_colour(14);
       print_text("WRAPS ONTO THE NEXT LINE", Ending::line_end);
     }},
    {"text scrolls",
     [] {
       locate_cursor(24, 1);
       print_text("ROW 24", Ending::line_end);
     }},
    {"clear_screen", [] { clear_screen(); }},
    {"palette entry", [] { set_palette_entry(0, 63 + 256 * 20); }},
    {"text mode and back",
     [] {
       // The way back is the set_graphics_mode() that the test calls after each drawing.
       set_text_mode();
       print_text("TEXT", Ending::line_end);
     }},
};

TEST(ScreenPicture, EveryDrawingShowsAsTheWholeScreenConverted) {
  for (const Drawing& d : drawings) {
    start_graphics_test();
    PictureCheck check;
    // The first check takes in this background, so the next one faces the drawing alone.
    fill_box(0, 0, 319, 199, 2);
    check.check(std::string(d.name) + " (before)");
    d.draw();
    check.check(d.name);
    set_graphics_mode();
    check.check(std::string(d.name) + " (after)");
  }
}

// In the text mode the kept cells change a few at a time.
TEST(ScreenPicture, TextChangesShowAsTheTextScreenDrawnAfresh) {
  start_graphics_test();
  PictureCheck check;
  set_text_mode();
  check.check("the text mode");
  locate_cursor(5, 10);
  set_text_colour(12);
  print_text("HELLO", Ending::line_end);
  check.check("a word");
  locate_cursor(5, 10);
  // Letters and cells are the same as before, so an update that compared only characters would
  // miss this change.
  set_text_colour(3);
  print_text("HELLO", Ending::line_end);
  check.check("the same word in another colour");
  locate_cursor(24, 70);
  print_text("SCROLLS THE WINDOW UP", Ending::line_end);
  check.check("a scroll");
}

// Two things drawn far apart on the same rows are drawn again apart, not as
// one band across the screen between them.
TEST(ScreenPicture, ChangesFarApartOnTheSameRowsAreSeparateBands) {
  start_graphics_test();
  fill_box(0, 0, 319, 199, 2);
  ScreenPicture kept;
  std::vector<Band> bands;
  // Takes in the background, leaving just the two boxes for the second update.
  kept.update(screen, bands);
  fill_box(20, 50, 29, 59, 5);
  fill_box(250, 54, 259, 63, 6);
  bands.clear();
  kept.update(screen, bands);
  ASSERT_EQ(bands.size(), 2u);
  // Columns 20..29 and 250..259 are 10 wide each. The boxes share rows 54 to 59, and one band over
  // both would be 260 - 20 = 240 wide.
  for (const Band& b : bands) EXPECT_EQ(b.x1 - b.x0, 10);
}

// The virtual clock, checking the picture at every wait (where the window shows it).
class CheckingClock : public VirtualClock {
 public:
  // The check comes before the virtual clock moves on, so it sees the screen as it stands when the
  // program starts to wait.
  double wait_until(double until) override {
    picture.check("tick " + std::to_string(input_gate().now()));
    // The failed ASSERT has only left check(). Throwing ends the session at its first wrong tick
    // instead of failing again at every later wait.
    if (::testing::Test::HasFatalFailure()) throw ProgramEnd{1};
    return VirtualClock::wait_until(until);
  }
  PictureCheck picture;
};

class StoredSession : public ::testing::TestWithParam<const char*> {};

TEST_P(StoredSession, EveryWaitShowsTheWholeScreenConverted) {
  std::ifstream in(std::filesystem::path(FLUMB_SOURCE_DIR) / "tests" / "replay" / GetParam());
  std::stringstream text;
  text << in.rdbuf();
  auto parsed = parse_key_script(text.str());
  // std::get below throws if the parse gave anything but a script, so this has to come first.
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));
  InsideScratchDir scratch(true);
  reset_platform();
  CheckingClock clock;
  GateOptions options;
  options.script = std::get<KeyScript>(std::move(parsed));
  // Reads the script from the options, so it must follow the line that puts it there and come
  // before the options are moved into start().
  options.until = headless_end(*options.script, std::nullopt);
  std::string error;
  ASSERT_TRUE(input_gate().start(clock, std::move(options), error)) << error;
  // A failed picture check also arrives here as ProgramEnd; the test still fails, because the
  // failure was recorded before the throw.
  try {
    run_game_program();
  } catch (const ProgramEnd&) {
  }
}

INSTANTIATE_TEST_SUITE_P(Replays, StoredSession,
                         ::testing::Values("game_shots.keys", "game_level_complete.keys",
                                           "game_over.keys", "game_power.keys"));

}  // namespace
