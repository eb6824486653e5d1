// How the window sits on the desktop: its icon, and fullscreen on an X server
// with no window manager (as on a bare Xvfb).
#include <gtest/gtest.h>

#include <regex>
#include <thread>

#include "support/run_support.h"
#include "window/xvfb_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

struct Geometry {
  int x = -1, y = -1, w = -1, h = -1;
  bool operator==(const Geometry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Geometry& g) {
  return out << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}

Geometry geometry_of(const std::string& display, const std::string& window) {
  const std::string info = run_on_display(display, "xwininfo -id " + window);
  auto field = [&](const char* name) {
    std::smatch m;
    return std::regex_search(info, m, std::regex(std::string(name) + ":\\s+(-?[0-9]+)"))
               ? std::stoi(m[1])
               : -1;
  };
  return Geometry{field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                  field("Height")};
}

// The geometry once it has stopped changing.
Geometry settled_geometry(const std::string& display, const std::string& window) {
  Geometry last = geometry_of(display, window);
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(250ms);
    const Geometry now = geometry_of(display, window);
    if (now == last) return now;
    last = now;
  }
  return last;
}

}  // namespace

TEST(WindowDesktop, TheWindowCarriesThePlayerIcon) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  SKIP_WITHOUT("xprop");
  ScratchDir dir;
  Xvfb x(dir.path());
  ASSERT_FALSE(x.display.empty());
  Process game({FLUMB_BINARY}, dir.path(), environment_with({{"DISPLAY", x.display}}),
               dir / "out.txt", dir / "err.txt");
  const std::string window = game_window(x.display);
  ASSERT_FALSE(window.empty());
  const std::string icon = run_on_display(x.display, "xprop -id " + window + " _NET_WM_ICON");
  EXPECT_NE(icon.find("Icon (64 x 64)"), std::string::npos) << icon.substr(0, 200);
}

// Without a window manager, F11 makes the window cover the display and gives it
// back its place; so does --fullscreen at the start.
TEST(WindowDesktop, FullscreenWithoutAWindowManagerCoversTheDisplay) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  SKIP_WITHOUT("xwininfo");
  const Geometry display{0, 0, 1280, 1024};
  for (const bool at_start : {false, true}) {
    ScratchDir dir;
    Xvfb x(dir.path());
    ASSERT_FALSE(x.display.empty());
    std::vector<std::string> args{FLUMB_BINARY};
    if (at_start) args.push_back("--fullscreen");
    Process game(args, dir.path(), environment_with({{"DISPLAY", x.display}}), dir / "out.txt",
                 dir / "err.txt");
    const std::string window = game_window(x.display);
    ASSERT_FALSE(window.empty());
    ASSERT_TRUE(focus_game_window(x.display));
    const Geometry first = settled_geometry(x.display, window);
    if (at_start) {
      EXPECT_EQ(first, display);
    } else {
      EXPECT_LT(first.w, display.w);
      press(x.display, "F11", 0ms);
      EXPECT_EQ(settled_geometry(x.display, window), display);
    }
    press(x.display, "F11", 0ms);
    const Geometry back = settled_geometry(x.display, window);
    EXPECT_LT(back.w, display.w) << back;
    if (!at_start) {
      EXPECT_EQ(back, first);
    }
    EXPECT_EQ(back.w * 3, back.h * 4) << back;
  }
}
