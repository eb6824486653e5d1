// The menu through the real program: key scripts on the virtual clock, the
// picture checked through screenshots, the farewell through standard output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/screen.h"
#include "platform/text.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace {

// A key at tick 5 cuts the title short; the menu is open and its key flush over
// well before tick 20.
const std::string cut_title = "5 Space\n";

// Runs the program on a key script (lines "TICK KEY"), with a screenshot
// atTICK.png for each tick asked for.
RunResult run_keys(const ScratchDir& dir, const std::string& keys,
                   const std::vector<int>& shot_ticks, std::vector<std::string> args = {}) {
  for (int tick : shot_ticks) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(tick) + ":at" + std::to_string(tick) + ".png");
  }
  return run_script(dir, "start 0\n" + keys, args);
}

Picture shot_at(const ScratchDir& dir, int tick) {
  return read_png(dir / ("at" + std::to_string(tick) + ".png"));
}
bool has_shot(const ScratchDir& dir, int tick) {
  return std::filesystem::exists(dir / ("at" + std::to_string(tick) + ".png"));
}

// True when the cells from (row, column) show text in colour: the glyphs' pixels
// exactly as printed, whatever the cells' background became.
bool shows_text(const Picture& shot, int row, int column, const std::string& text, int colour) {
  start_test_platform();
  set_graphics_mode();
  set_text_colour(static_cast<float>(colour));
  locate_cursor(static_cast<float>(row), static_cast<float>(column));
  print_text(text, Ending::none);
  for (int y = (row - 1) * 8; y < row * 8; y++) {
    for (int x = (column - 1) * 8; x < (column - 1 + static_cast<int>(text.size())) * 8; x++) {
      if ((shot.at(x, y) == colour) != (pixel_at(x, y) == colour)) return false;
    }
  }
  return true;
}

using PixelSet = std::set<std::pair<int, int>>;

PixelSet pixels_of(const Picture& shot, int colour) {
  PixelSet found;
  for (int y = 0; y < screen_height; y++)
    for (int x = 0; x < screen_width; x++)
      if (shot.at(x, y) == colour) found.insert({x, y});
  return found;
}

// The arrow from (55, y): the shaft and a solid head of columns 7, 8 and 9.
PixelSet pointer_at(int y) {
  PixelSet arrow;
  for (int dx = 0; dx <= 10; dx++) arrow.insert({55 + dx, y});
  for (int dy = -3; dy <= 3; dy++) arrow.insert({62, y + dy});
  for (int dy = -2; dy <= 2; dy++) arrow.insert({63, y + dy});
  for (int dy = -1; dy <= 1; dy++) arrow.insert({64, y + dy});
  return arrow;
}

// Arrow presses one a tick.
std::string presses(const char* key, int first_tick, int count) {
  std::string keys;
  for (int i = 0; i < count; i++) keys += std::to_string(first_tick + i) + " " + key + "\n";
  return keys;
}
std::string downs(int first_tick, int count) {
  return presses("Down", first_tick, count);
}
std::string ups(int first_tick, int count) {
  return presses("Up", first_tick, count);
}

const char* const farewell_screen =
    "Thanks for actually playing the flumberdash game.\n"
    "Questions? E-mail flumberdash@example.org, or the maker at maker@example.org.\n"
    "The flumberdash web page can be found at https://flumberdash.example.org/\n"
    "The maker's own web page is at https://maker.example.org/\n"
    "If you need information on such things as the keyboard keys in this game, or\n"
    "credits, or whatever, view the FLUMB.TXT file.\n";

TEST(MenuReplay, OpensWithTheBoxTheFillAndTheRecord) {
  ScratchDir dir;
  dir.write("flumb.yah", " 3" + std::string(13, ' ') + "2 \r\n");
  const RunResult run = run_keys(dir, cut_title + "40 Esc\n", {30});
  EXPECT_EQ(run.status, 0) << run.err;
  const Picture shot = shot_at(dir, 30);

  for (int x = 40; x <= 280; x++) {
    EXPECT_EQ(shot.at(x, 40), 55) << x;
    EXPECT_EQ(shot.at(x, 160), 55) << x;
  }
  for (int y = 40; y <= 160; y++) {
    EXPECT_EQ(shot.at(40, y), 55) << y;
    EXPECT_EQ(shot.at(280, y), 55) << y;
  }
  EXPECT_TRUE(shows_text(shot, 22, 5, "Highest level reached is level 3 ", 55));
  EXPECT_TRUE(shows_text(shot, 23, 16, "on mode 2 ", 55));

  // Outside the box: the fill everywhere except the record's letters and the
  // holes they close (those of "e", "o", "d"...), which no path of the fill reaches.
  const auto outside = [](int x, int y) { return x < 40 || x > 280 || y < 40 || y > 160; };
  const auto cell = [](int x, int y) { return static_cast<size_t>(y) * screen_width + x; };
  std::vector<bool> reached(cell(0, screen_height), false);
  std::vector<std::pair<int, int>> todo = {{0, 0}};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (!on_screen(x, y) || !outside(x, y) || shot.at(x, y) == 55) continue;
    if (reached[cell(x, y)]) continue;
    reached[cell(x, y)] = true;
    todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
  }
  int holes = 0;
  for (int y = 0; y < screen_height; y++) {
    for (int x = 0; x < screen_width; x++) {
      if (!outside(x, y) || shot.at(x, y) == 55) continue;
      const bool is_reached = reached[cell(x, y)];
      EXPECT_EQ(shot.at(x, y), is_reached ? 4 : 0) << x << "," << y;
      if (!is_reached) holes++;
    }
  }
  EXPECT_GT(holes, 0);
  for (int y = 41; y < 160; y++)
    for (int x = 41; x < 280; x++) ASSERT_NE(shot.at(x, y), 4) << x << "," << y;
}

TEST(MenuReplay, ShowsTheLinesAndTheMode) {
  ScratchDir dir;
  const RunResult run = run_keys(dir, cut_title + "40 Esc\n", {30});
  const Picture shot = shot_at(dir, 30);
  const std::pair<int, std::string> lines[] = {
      {8, "GO LOSE SOME WEIGHT!"}, {10, "PRACTICE MODE!"}, {12, "PROGRAMMING CREDITS!"},
      {14, "RESTART THE GAME!"},   {16, "MODE.."},         {18, "EXIT!"},
  };
  for (const auto& [row, text] : lines) EXPECT_TRUE(shows_text(shot, row, 10, text, 11)) << text;
  EXPECT_TRUE(shows_text(shot, 16, 16, "1 (easiest)", 83));
  EXPECT_EQ(pixels_of(shot, 42), pointer_at(59));
}

TEST(MenuReplay, EnterOnModeStepsThroughTheFourModes) {
  ScratchDir dir;
  const RunResult run =
      run_keys(dir, cut_title + downs(20, 4) + "30 Enter\n40 Enter\n50 Enter\n60 Enter\n70 Esc\n",
               {35, 45, 55, 65});
  const std::pair<int, std::string> labels[] = {
      {35, "2 (easy)   "}, {45, "3 (harder) "}, {55, "4 (hardest)"}, {65, "1 (easiest)"}};
  for (const auto& [tick, label] : labels) {
    const Picture shot = shot_at(dir, tick);
    EXPECT_TRUE(shows_text(shot, 16, 16, label, 83)) << label;
    // The Enter stays on the mode line.
    EXPECT_EQ(pixels_of(shot, 42), pointer_at(123)) << label;
  }
}

TEST(MenuReplay, PointerStopsAtBothEnds) {
  struct Case {
    std::string keys;
    int pointer_y;
  };
  const Case cases[] = {
      {downs(20, 5), 139},
      {downs(20, 6), 139},
      {"20 Up\n", 59},
      {downs(20, 2) + "22 Up\n23 Up\n24 Up\n", 59},
      {downs(20, 3) + "23 Up\n", 91},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const RunResult run = run_keys(dir, cut_title + c.keys + "40 Esc\n", {30});
    EXPECT_EQ(pixels_of(shot_at(dir, 30), 42), pointer_at(c.pointer_y)) << c.keys;
  }
}

TEST(MenuReplay, EscLeavesFromEveryLineAsExitDoes) {
  ScratchDir exit_dir;
  const RunResult exit_run = run_keys(exit_dir, cut_title + downs(20, 5) + "30 Enter\n", {60});
  EXPECT_EQ(exit_run.status, 3) << "the screenshot at tick 60 was never taken";
  EXPECT_EQ(exit_run.out, farewell_screen);
  EXPECT_FALSE(has_shot(exit_dir, 60));  // ended at the key, not at the end of the script
  for (int line = 0; line < 6; line++) {
    ScratchDir dir;
    const RunResult run = run_keys(dir, cut_title + downs(20, line) + "30 Esc\n", {60});
    EXPECT_EQ(run.status, 3) << line;
    EXPECT_EQ(run.out, exit_run.out) << line;
    EXPECT_FALSE(has_shot(dir, 60)) << line;
  }
}

// The level and mode of each pass of a play trace.
std::vector<std::pair<std::string, std::string>> traced_level_and_mode(const std::string& trace) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string>& fields = rows.emplace_back();
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '\t');) fields.push_back(cell);
  }
  std::vector<std::pair<std::string, std::string>> found;
  if (rows.empty()) return found;
  const auto column = [&](const std::string& name) {
    return std::find(rows[0].begin(), rows[0].end(), name) - rows[0].begin();
  };
  const auto level = static_cast<size_t>(column("level"));
  const auto mode = static_cast<size_t>(column("mode"));
  for (size_t r = 1; r < rows.size(); r++) {
    if (rows[r].size() > std::max(level, mode)) found.emplace_back(rows[r][level], rows[r][mode]);
  }
  return found;
}

TEST(MenuReplay, StartAndPracticePlayWithTheirLevelAndTheMode) {
  // Mode 2, back to the top, then GO LOSE SOME WEIGHT! or PRACTICE MODE!; the
  // first Esc leaves the game, the second the menu. Without a record file, the
  // practice game leaves none and the level-1 game writes a good one.
  struct Case {
    int line;
    std::string level;
    bool writes_record;
  };
  for (const Case& c : {Case{0, "1", true}, Case{1, "0", false}}) {
    ScratchDir dir;
    std::filesystem::remove(dir / "flumb.yah");
    const RunResult run = run_keys(dir,
                                   cut_title + downs(20, 4) + "25 Enter\n" + ups(26, 4) +
                                       downs(30, c.line) + "31 Enter\n45 Esc\n60 Esc\n",
                                   {}, {"--trace", "trace.txt"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, farewell_screen);
    const auto passes = traced_level_and_mode(dir.read("trace.txt"));
    EXPECT_FALSE(passes.empty()) << c.line;
    for (const auto& [traced_level, traced_mode] : passes) {
      EXPECT_EQ(traced_level, c.level) << c.line;
      EXPECT_EQ(traced_mode, "2") << c.line;
    }
    EXPECT_EQ(std::filesystem::exists(dir / "flumb.yah"), c.writes_record) << c.line;
    if (c.writes_record) {
      EXPECT_EQ(dir.read("flumb.yah"), " 1" + std::string(13, ' ') + "2 \r\n");
    }
  }
}

TEST(MenuReplay, RestartGoesBackToTheTitleWithMode1) {
  // Mode 2, then RESTART THE GAME!; a key cuts the new scatter short.
  ScratchDir dir;
  const RunResult run = run_keys(
      dir, cut_title + downs(20, 4) + "25 Enter\n26 Up\n27 Enter\n40 Space\n70 Esc\n", {35, 60});
  const Picture title = shot_at(dir, 35);
  EXPECT_TRUE(pixels_of(title, 55).empty());  // no menu box: the scatter on a cleared screen
  int grey = 0;
  for (uint8_t p : title.index) grey += p >= 18 && p <= 27 ? 1 : 0;
  EXPECT_GT(grey, 0);
  const Picture menu = shot_at(dir, 60);
  EXPECT_TRUE(shows_text(menu, 16, 16, "1 (easiest)", 83));
  EXPECT_EQ(pixels_of(menu, 42), pointer_at(59));
}

TEST(MenuReplay, CreditLettersDrawnTwiceLeaveOneCopyAboveTheBox) {
  ScratchDir dir;
  const RunResult run =
      run_keys(dir, cut_title + downs(20, 2) + "25 Enter\n35 Enter\n50 Esc\n", {24, 30, 40});
  const Picture before = shot_at(dir, 24);
  const Picture once = shot_at(dir, 30);
  EXPECT_EQ(once.index, shot_at(dir, 40).index);
  struct Box {
    int x1, y1, x2, y2;
  };
  const Box boxes[] = {{20, 10, 30, 20}, {33, 10, 37, 20}, {39, 10, 47, 20}, {50, 10, 57, 20}};
  int changed[4] = {0, 0, 0, 0};
  for (int y = 0; y < screen_height; y++) {
    for (int x = 0; x < screen_width; x++) {
      if (once.at(x, y) == before.at(x, y)) continue;
      EXPECT_EQ(once.at(x, y), 14) << x << "," << y;
      int letter = -1;
      for (int i = 0; i < 4; i++)
        if (x >= boxes[i].x1 && x <= boxes[i].x2 && y >= boxes[i].y1 && y <= boxes[i].y2)
          letter = i;
      EXPECT_GE(letter, 0) << x << "," << y;
      if (letter >= 0) changed[letter]++;
    }
  }
  for (int i = 0; i < 4; i++) EXPECT_GT(changed[i], 0) << "letter " << i + 1;
}

TEST(MenuReplay, KeysInTheFirstTenthOfASecondAreLost) {
  // The key at tick 5 ends the scatter; the menu opens at tick 6 (0.32 s) and
  // polls keys away until the clock shows more than 0.42 s, at tick 8 (0.43 s).
  struct Case {
    int down_tick, pointer_y;
  };
  for (const Case& c : {Case{6, 59}, Case{7, 59}, Case{8, 75}}) {
    ScratchDir dir;
    const RunResult run =
        run_keys(dir, cut_title + std::to_string(c.down_tick) + " Down\n40 Esc\n", {30});
    EXPECT_EQ(pixels_of(shot_at(dir, 30), 42), pointer_at(c.pointer_y)) << c.down_tick;
  }
}

TEST(MenuReplay, WithoutARecordFileTheMenuShowsLevel0AndSaysSoOnce) {
  // The menu opens twice (a restart between), the file is read twice, one word on stderr.
  ScratchDir dir;
  std::filesystem::remove(dir / "flumb.yah");
  const RunResult run =
      run_keys(dir, cut_title + downs(20, 3) + "23 Enter\n30 Space\n50 Esc\n", {27, 45});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(shot_at(dir, 27).at(40, 40), 55);  // the title between the two menus
  EXPECT_EQ(run.out, farewell_screen);
  const Picture shot = shot_at(dir, 45);
  EXPECT_TRUE(shows_text(shot, 22, 5, "Highest level reached is level 0 ", 55));
  EXPECT_TRUE(shows_text(shot, 23, 16, "on mode 1 ", 55));
  size_t lines = 0;
  for (size_t at = run.err.find("no record yet"); at != std::string::npos;
       at = run.err.find("no record yet", at + 1))
    lines++;
  EXPECT_EQ(lines, 1u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

}  // namespace
