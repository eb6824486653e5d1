// A headless run finds the sprite sheet where the window would (here, the
// game's own folder, the installed data) or in --data DIR, and reads only the
// sheet there: the record it plays against and writes stays here.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// A game left at level 1, then the program ends from the menu; the menu at tick 10.
const std::string leave_level_one = "start 0\n0 x\n12 Enter\n30 Esc\n45 Esc\n";
const std::string level_one = " 1" + std::string(13, ' ') + "1 \r\n";
const std::string kept_record = " 9             3 \r\n";

// The shipped sheet with colour 14 of its table changed to red = `red`, so the
// picture tells which sheet was read.
std::string marked_sheet(uint8_t red) {
  std::string sheet = ScratchDir().read("flumb.spr");
  sheet[54 + 14 * 4 + 2] = static_cast<char>(red);
  return sheet;
}

uint8_t red_shown_for(uint8_t red) {
  return static_cast<uint8_t>((red / 4 * 255 + 31) / 63);
}

}  // namespace

TEST(SheetSearch, AHeadlessRunReadsTheSheetWhereTheWindowWould) {
  const uint8_t installed = static_cast<uint8_t>(ScratchDir().read("flumb.spr")[54 + 14 * 4 + 2]);
  const uint8_t here = 40, game_folder = 120, data = 200;
  struct Case {
    const char* what;
    bool sheet_here, sheet_in_game_folder, data_dir;
    uint8_t read;
  };
  const Case cases[] = {
      {"here first", true, true, false, here},
      {"then the game's folder", false, true, false, game_folder},
      {"then the installed data", false, false, false, installed},
      {"or only --data DIR", true, true, true, data},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    fs::remove(dir / "flumb.spr");
    fs::remove(dir / "flumb.yah");
    fs::create_directories(dir / "xdg/flumberdash");
    dir.write("xdg/flumberdash/flumb.yah", kept_record);
    if (c.sheet_in_game_folder) dir.write("xdg/flumberdash/flumb.spr", marked_sheet(game_folder));
    if (c.sheet_here) dir.write("flumb.spr", marked_sheet(here));
    std::vector<std::string> args{"--headless", "--replay",        "keys.txt",   "--until",
                                  "100",        "--screenshot-at", "10:menu.png"};
    if (c.data_dir) {
      fs::create_directories(dir / "data");
      dir.write("data/flumb.spr", marked_sheet(data));
      args.insert(args.end(), {"--data", "data"});
    }
    dir.write("keys.txt", "flumberdash-keys 1\n" + leave_level_one);
    const RunResult r =
        run_flumberdash(dir, args, 120, {{"XDG_DATA_HOME", (dir / "xdg").string()}});
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.err;
    const Picture menu = read_png(dir / "menu.png");
    ASSERT_EQ(menu.palette.size(), 256u) << c.what;
    EXPECT_EQ(menu.palette[14][0], red_shown_for(c.read)) << c.what;
    EXPECT_EQ(dir.read("flumb.yah"), level_one) << c.what << ": the record is played here";
    EXPECT_EQ(dir.read("xdg/flumberdash/flumb.yah"), kept_record) << c.what;
    EXPECT_EQ(fs::exists(dir / "flumb.spr"), c.sheet_here) << c.what << ": no sheet is copied here";
  }
}

TEST(SheetSearch, ADataFolderWithoutTheSheetIsNamed) {
  ScratchDir dir;
  fs::create_directories(dir / "empty");
  const RunResult r = run_script(dir, "5 Enter\n", {"--data", "empty"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "flumberdash: no flumb.spr in empty\n");
}
