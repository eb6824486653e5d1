// How the window sits on the desktop: its icon, and fullscreen on an X server
// with no window manager (as on a bare Xvfb).
#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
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

void end_by_signal(Process& game, const ScratchDir& dir) {
  game.signal(SIGTERM);
  EXPECT_EQ(game.wait(20s), 0) << read_file(dir / "err.txt");
}

}  // namespace

TEST(WindowDesktop, TheWindowCarriesThePlayerIcon) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  SKIP_WITHOUT("xprop");
  WindowRig w;
  ASSERT_TRUE(w.launch({}));
  const std::string window = game_window(w.x.display);
  ASSERT_FALSE(window.empty());
  const std::string icon = run_on_display(w.x.display, "xprop -id " + window + " _NET_WM_ICON");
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
    WindowRig w;
    std::vector<std::string> args;
    if (at_start) args.push_back("--fullscreen");
    ASSERT_TRUE(w.start(args));
    const std::string window = game_window(w.x.display);
    ASSERT_FALSE(window.empty());
    const Geometry first = settled_geometry(w.x.display, window);
    if (at_start) {
      EXPECT_EQ(first, display);
    } else {
      EXPECT_LT(first.w, display.w);
      press(w.x.display, "F11", 0ms);
      EXPECT_EQ(settled_geometry(w.x.display, window), display);
    }
    press(w.x.display, "F11", 0ms);
    const Geometry back = settled_geometry(w.x.display, window);
    EXPECT_LT(back.w, display.w) << back;
    if (!at_start) {
      EXPECT_EQ(back, first);
    }
    // Whole steps of a 4:3 picture and the strip of words under it.
    EXPECT_EQ(back.w * (240 + 24), back.h * 320) << back;
  }
}

// The window remembers its size and place in the state folder, apart from the
// player's settings file, which is never written over; where that file gives a
// part of the place, it wins over the remembered one. A run on settings of its
// own (--config) leaves what the window remembers alone.
TEST(WindowDesktop, ThePlaceIsRememberedApartFromTheSettings) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  SKIP_WITHOUT("xwininfo");
  WindowRig w;
  const ScratchDir& dir = w.dir;
  const std::string mine = "# mine\n[keys]\nfire = \"F\"\n";
  fs::create_directories(dir / "config/flumberdash");
  const fs::path settings = dir / "config/flumberdash/settings.toml";
  dir.write("config/flumberdash/settings.toml", mine);
  fs::permissions(settings, fs::perms::owner_read | fs::perms::group_read);
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()},
                                 {"XDG_CONFIG_HOME", (dir / "config").string()}};
  const std::string& display = w.x.display;
  {
    ASSERT_TRUE(w.launch({}, state));
    const std::string window = game_window(display);
    ASSERT_FALSE(window.empty());
    xdotool(display, "windowsize " + window + " 800 600");
    xdotool(display, "windowmove " + window + " 20 30");
    EXPECT_EQ(settled_geometry(display, window), (Geometry{20, 30, 800, 600}));
    w.game->signal(SIGTERM);
    ASSERT_EQ(w.game->wait(20s), 0) << read_file(dir / "err.txt");
  }
  EXPECT_EQ(read_file(dir / "err.txt"), "");
  EXPECT_EQ(read_file(settings), mine);
  EXPECT_EQ(fs::status(settings).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read);
  const std::string kept = read_file(dir / "state/flumberdash/window.toml");
  EXPECT_NE(kept.find("width = 800\nheight = 600\nx = 20\ny = 30\n"), std::string::npos) << kept;

  fs::permissions(settings, fs::perms::owner_write, fs::perm_options::add);
  dir.write("config/flumberdash/settings.toml", "[window]\nwidth = 640\nheight = 480\n");
  {
    ASSERT_TRUE(w.launch({}, state));
    const std::string window = game_window(display);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(settled_geometry(display, window), (Geometry{20, 30, 640, 480}));
    end_by_signal(*w.game, dir);
  }

  // --fullscreen holds for its run only.
  {
    ASSERT_TRUE(w.launch({"--fullscreen"}, state));
    const std::string window = game_window(display);
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(settled_geometry(display, window), (Geometry{0, 0, 1280, 1024}));
    end_by_signal(*w.game, dir);
  }
  const std::string after_full = read_file(dir / "state/flumberdash/window.toml");
  EXPECT_NE(after_full.find("fullscreen = false"), std::string::npos) << after_full;

  dir.write("other.toml", "[window]\nwidth = 700\nheight = 500\n");
  {
    ASSERT_TRUE(w.launch({"--config", "other.toml"}, state));
    const std::string window = game_window(display);
    ASSERT_FALSE(window.empty());
    xdotool(display, "windowmove " + window + " 50 60");
    EXPECT_EQ(settled_geometry(display, window).w, 700);
    end_by_signal(*w.game, dir);
  }
  EXPECT_EQ(read_file(dir / "state/flumberdash/window.toml"), after_full)
      << "a --config run leaves the remembered place as it was";
}

// Under a window manager the window comes back at the same place, start after
// start: its frame's place is kept and given back, not the picture's, which is
// a title bar lower.
TEST(WindowDesktop, UnderAWindowManagerTheWindowComesBackWhereItWas) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  SKIP_WITHOUT("xwininfo");
  SKIP_WITHOUT("xprop");
  SKIP_WITHOUT("openbox");
  WindowRig w;
  const ScratchDir& dir = w.dir;
  const std::string& display = w.x.display;
  ASSERT_FALSE(display.empty());
  // Once started, the manager runs its startup command. A window opened while
  // it still starts can be left unframed and unshown (1 start in 20 or so
  // under load, after its _NET_SUPPORTING_WM_CHECK is already set).
  const fs::path ready = dir / "wm-ready";
  Process manager({"openbox", "--startup", "touch '" + ready.string() + "'"}, dir.path(),
                  environment_with({{"DISPLAY", display}}), dir / "wm.out", dir / "wm.err");
  ASSERT_TRUE(wait_for([&] { return fs::exists(ready); }, 20s)) << read_file(dir / "wm.err");
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  std::optional<Geometry> first;
  for (int start = 1; start <= 5; ++start) {
    ASSERT_TRUE(w.launch({}, state)) << start;
    const std::string window = game_window(display);
    ASSERT_FALSE(window.empty()) << start;
    // Framed: the picture sits below a title bar. A window manager still
    // starting may take a while to frame it.
    EXPECT_TRUE(wait_for(
        [&] {
          return run_on_display(display, "xprop -id " + window + " _NET_FRAME_EXTENTS")
                     .find(" = ") != std::string::npos;
        },
        20s))
        << "start " << start;
    const Geometry now = settled_geometry(display, window);
    if (!first) first = now;
    EXPECT_EQ(now, *first) << "start " << start;
    w.game->signal(SIGTERM);
    ASSERT_EQ(w.game->wait(20s), 0) << read_file(dir / "err.txt");
  }
  manager.signal(SIGTERM);
}

// A key bound in the settings reaches the game as the key it stands for (the
// recording says Esc); a line the game cannot use is named once on stderr, the
// game starts all the same, and the file is left for the player to mend.
TEST(WindowDesktop, ABoundKeyReachesTheGameAsItsKey) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  const std::string settings = "[window]\nwidht = 800\n[keys]\nescape = \"Q\"\n";
  w.dir.write("settings.toml", settings);
  ASSERT_TRUE(w.start({"--config", "settings.toml", "--record", "rec.txt"}));
  std::this_thread::sleep_for(1s);
  press(w.x.display, "Return", 1200ms);  // the menu
  press(w.x.display, "q", 1000ms);       // Esc in the menu: the farewell
  press(w.x.display, "x", 0ms);          // which stays until a key
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");
  EXPECT_EQ(read_file(w.dir / "err.txt"), "flumberdash: " + (w.dir / "settings.toml").string() +
                                              ":2: no setting 'widht' in [window]; ignored\n");
  const std::string rec = read_file(w.dir / "rec.txt");
  EXPECT_NE(rec.find(" Esc\n"), std::string::npos) << rec;
  EXPECT_EQ(rec.find(" q\n"), std::string::npos) << rec;
  EXPECT_EQ(w.dir.read("settings.toml"), settings);
}

// The farewell stays on show in the window until a key or a click; stdout has
// it as before.
TEST(WindowDesktop, TheFarewellStaysUntilAKeyOrAClick) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  for (const std::string ending : {"key x", "click"}) {
    WindowRig w;
    ASSERT_TRUE(w.start({}));
    const std::string window = game_window(w.x.display);
    // Esc cuts the title short, then chooses the farewell in the menu; pressed
    // again only while the farewell has not come for a while (a key can be lost
    // in the menu's first tenth of a second).
    auto farewell_shown = [&] {
      return read_file(w.dir / "out.txt").find("FLUMB.TXT") != std::string::npos;
    };
    for (int attempt = 0; attempt < 8 && !farewell_shown(); ++attempt) {
      press(w.x.display, "Escape", 0ms);
      wait_for(farewell_shown, 2s);
    }
    ASSERT_NE(read_file(w.dir / "out.txt").find("FLUMB.TXT"), std::string::npos)
        << ending << ": " << read_file(w.dir / "err.txt");
    EXPECT_EQ(w.game->wait(1500ms), -1) << ending << ": the window went with the farewell";
    if (ending == "click")
      xdotool(w.x.display, "mousemove --window " + window + " 50 50 click 1");
    else
      press(w.x.display, "x", 0ms);
    EXPECT_EQ(w.game->wait(20s), 0) << ending << ": " << read_file(w.dir / "err.txt");
  }
}

// F1 shows the help and pauses: the clock stands still while it shows, and the
// key that closes it goes no further.
TEST(WindowDesktop, HelpPausesTheGameUntilAKey) {
  SKIP_WITHOUT("Xvfb");
  SKIP_WITHOUT("xdotool");
  WindowRig w;
  ASSERT_TRUE(w.start({"--record", "rec.txt"}));
  std::this_thread::sleep_for(1s);
  press(w.x.display, "Return", 1200ms);  // the menu
  const auto started = std::chrono::steady_clock::now();
  press(w.x.display, "Return", 300ms);  // a game
  press(w.x.display, "F1", 2500ms);     // the help, for a while
  press(w.x.display, "x", 300ms);       // closes it
  press(w.x.display, "Escape", 0ms);    // back to the menu
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::this_thread::sleep_for(800ms);
  w.game->signal(SIGTERM);
  ASSERT_EQ(w.game->wait(20s), 0) << read_file(w.dir / "err.txt");

  const std::string rec = read_file(w.dir / "rec.txt");
  std::smatch enter, escape;
  ASSERT_TRUE(std::regex_search(rec, enter, std::regex("\n([0-9]+) Enter\n([0-9]+) Enter\n")))
      << rec;
  ASSERT_TRUE(std::regex_search(rec, escape, std::regex("\n([0-9]+) Esc\n"))) << rec;
  const int game_ticks = std::stoi(escape[1]) - std::stoi(enter[2]);
  EXPECT_LT(game_ticks, (wall - 1.5) * 18.2065) << "the clock ran on under the help: " << rec;
  EXPECT_EQ(rec.find(" x\n"), std::string::npos) << rec;
}
