// The settings file: read with what a line gets wrong left at its default and
// named once in the player's words, first written with every setting commented
// out, and never written over.
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "platform/key_actions.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// A lookup with at() throws on an action the settings lack, so a missing entry fails the test
// instead of passing as an empty list. The order of the names is kept, and comparisons depend on
// it.
std::vector<std::string> names_of(const WindowSettings& s, const std::string& action) {
  std::vector<std::string> names;
  for (const KeyName& k : s.keys.at(action)) names.push_back(k.name);
  return names;
}

// Asks whether a part was given, not what it holds: a written fullscreen = false has to stay
// distinct from silence, because place_to_open lets it override a remembered true.
void expect_no_place(const PlaceSetting& p) {
  EXPECT_FALSE(p.width || p.height || p.x || p.y || p.fullscreen);
}

}  // namespace

TEST(Settings, AMissingFileIsTheDefaults) {
  ScratchDir dir(false);
  std::vector<std::string> complaints;
  const Settings all = read_settings(dir / "none.toml", complaints);
  const WindowSettings& s = all.window;
  EXPECT_TRUE(complaints.empty());
  EXPECT_EQ(s.file, "");
  expect_no_place(all.place);
  EXPECT_EQ(s.scaling, Scaling::sharp);
  EXPECT_TRUE(s.pause_on_focus_loss);
  EXPECT_TRUE(s.keep_games);
  EXPECT_EQ(names_of(s, "turn_left"), std::vector<std::string>{"Left"});
  EXPECT_EQ(names_of(s, "power"), (std::vector<std::string>{"/", "0"}));
  // An action the file does not name still has its entry, filled with the default keys; names_of
  // relies on that.
  EXPECT_EQ(s.keys.size(), std::size(key_actions));
}

TEST(Settings, EveryValueIsRead) {
  ScratchDir dir(false);
  // The values differ from the defaults, so a setting that was skipped would show. The two
  // bindings cover both forms a key setting may take, a list and a single quoted name.
  dir.write("s.toml",
            "[window]\nwidth = 800\nheight = 600\nx = 10\ny = -5\nfullscreen = false\n"
            "scaling = \"nearest\"\npause_on_focus_loss = false\nkeep_games = false\n"
            "[keys]\nturn_left = [\"A\", \"Keypad 4\"]\nfire = \"Left Ctrl\"\n");
  std::vector<std::string> complaints;
  const Settings all = read_settings(dir / "s.toml", complaints);
  const WindowSettings& s = all.window;
  // front() is evaluated only when the expectation fails, and then the list has an entry; on
  // success the empty vector is never touched.
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  EXPECT_EQ(all.place.width, 800);
  EXPECT_EQ(all.place.height, 600);
  EXPECT_EQ(all.place.x, 10);
  EXPECT_EQ(all.place.y, -5);
  EXPECT_EQ(all.place.fullscreen, false) << "said, so not left to what the window remembers";
  EXPECT_EQ(s.scaling, Scaling::nearest);
  EXPECT_FALSE(s.pause_on_focus_loss);
  EXPECT_FALSE(s.keep_games);
  EXPECT_EQ(names_of(s, "turn_left"), (std::vector<std::string>{"A", "Keypad 4"}));
  EXPECT_EQ(s.keys.at("turn_left")[1].line, 11);
  EXPECT_EQ(names_of(s, "fire"), std::vector<std::string>{"Left Ctrl"});
  EXPECT_EQ(names_of(s, "turn_right"), std::vector<std::string>{"Right"}) << "not named: default";
}

// Each complaint names the file and the line, and says what was wanted in the
// player's words, never the parser's.
TEST(Settings, WhatALineGetsWrongIsItsDefaultAndNamedOnce) {
  // The line is where the complaint must point, and says is a fragment its words must contain.
  struct Case {
    const char* what;
    std::string text;
    int line;
    const char* says;
  };
  const Case cases[] = {
      {"an unknown setting", "[window]\nwidth = 800\nwidht = 900\nheight = 700\n", 3, "widht"},
      {"a bad value", "[window]\nwidth = 800\nheight = \"tall\"\n", 3, "height wants"},
      {"too small", "[window]\nwidth = 800\nheight = 10\n", 3, "from 240"},
      {"a bad scaling", "[window]\nwidth = 800\nscaling = \"blurry\"\n", 3, "sharp"},
      {"two equals", "[window]\nwidth = 800\nheight = = 3\n", 3,
       "expected a value after 'height ='"},
      {"no equals", "[window]\nwidth = 800\nheight 600\n", 3,
       "expected a setting, as name = value"},
      {"no value", "[window]\nwidth = 800\nheight =\n", 3, "expected a value after 'height ='"},
      {"a bare word", "[window]\nwidth = 800\nscaling = sharp\n", 3, "\"text\" in quotes"},
      {"an open section", "[window]\nwidth = 800\n[keys\n", 3, "expected ] to close"},
      {"a name with a space", "[window]\nwidth = 800\nfull screen = true\n", 3,
       "not 'full screen'"},
      {"a setting twice", "[window]\nwidth = 800\nwidth = 900\n", 3,
       "width is given twice; the first is kept"},
      {"a list left open", "[window]\nwidth = 800\n[keys]\nfire = [\"F\",\n", 4,
       "expected ] to close the list after 'fire ='"},
      {"a text left open", "[window]\nwidth = 800\nscaling = \"sharp\n", 3,
       "expected \" to close the text after 'scaling ='"},
      {"an unknown binding", "[window]\nwidth = 800\n[keys]\njump = \"J\"\n", 4, "jump"},
      {"a bad binding", "[window]\nwidth = 800\n[keys]\nfire = [1, 2]\n", 4, "fire wants"},
      {"an unknown section", "[window]\nwidth = 800\n[sound]\nvolume = 3\n", 3, "sound"},
      {"an empty key name", "[window]\nwidth = 800\n[keys]\nfire = \"\"\n", 4, "fire wants"},
      {"a letter beyond ASCII outside quotes", "[window]\nwidth = 800\nh\xc3\xa9ight = 3\n", 3,
       "beyond ASCII belong in quotes"},
      {"a control byte in a name", "[window]\nwidth = 800\n\"a\\u0007b\\nc\" = 1\n", 3,
       "no setting 'a?b?c'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir(false);
    dir.write("s.toml", c.text);
    std::vector<std::string> complaints;
    const Settings all = read_settings(dir / "s.toml", complaints);
    // Exactly one complaint, so a fault is not reported again by a later step. It is an ASSERT
    // because complaints[0] is read below; a failure ends the whole test, not just this case.
    ASSERT_EQ(complaints.size(), 1u);
    const std::string expected_start = (dir / "s.toml").string() + ":" + std::to_string(c.line);
    EXPECT_EQ(complaints[0].rfind(expected_start + ": ", 0), 0u) << complaints[0];
    EXPECT_NE(complaints[0].find(c.says), std::string::npos) << complaints[0];
    for (const char* parser_word : {"key-value", "parsing", "Error", "unexpected"})
      EXPECT_EQ(complaints[0].find(parser_word), std::string::npos) << complaints[0];
    // The accented letter and the escaped control bytes must not reach the message raw. Bytes
    // beyond ASCII fail this range whether char is signed (negative) or unsigned (above 126).
    EXPECT_TRUE(std::all_of(complaints[0].begin(), complaints[0].end(),
                            [](char ch) { return ch >= 32 && ch < 127; }))
        << "one printable line: " << complaints[0];
    // In the case of the setting given twice this also proves that 800 was kept over 900.
    EXPECT_EQ(all.place.width, 800) << "the other lines are read";
    // Only the too-small case can trip this. Absence cannot be demanded here, since the
    // unknown-setting case has a good height of 700.
    EXPECT_NE(all.place.height, 10);
    EXPECT_EQ(all.window.scaling, Scaling::sharp);
    // The list left open had already named "F"; the half-read list is dropped whole and the
    // default stands.
    EXPECT_EQ(names_of(all.window, "fire"), std::vector<std::string>{"Space"});
  }
}

// A settings path that cannot be read whole is named, and the game plays on
// its defaults (the file is never written: see the command line's tests).
TEST(Settings, AFileThatCannotBeReadIsNamed) {
  ScratchDir dir(false);
  // These paths exist, so they must not pass for a missing file, which draws no complaint. A plain
  // blocking open of the pipe would hang, as nothing writes to it.
  fs::create_directories(dir / "folder.toml");
  ::mkfifo((dir / "pipe.toml").c_str(), 0600);
  // This device never reaches an end of file, so reading until the end would not finish.
  fs::create_symlink("/dev/zero", dir / "device.toml");
  // Tens of kilobytes is no settings file: it is not held whole.
  std::ofstream(dir / "large.toml") << "# " << std::string(1 << 20, 'x') << "\n";
  for (const char* name : {"folder.toml", "pipe.toml", "device.toml", "large.toml"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> complaints;
    const Settings all = read_settings(dir / name, complaints);
    ASSERT_EQ(complaints.size(), 1u);
    // The path is followed directly by the reason, with no line number, because the fault is in
    // the file as a whole.
    EXPECT_EQ(complaints[0].rfind((dir / name).string() + ": cannot be read (", 0), 0u)
        << complaints[0];
    EXPECT_EQ(all.window.file, "");
    EXPECT_EQ(names_of(all.window, "fire"), std::vector<std::string>{"Space"});
  }
}

// The first file: every setting there, commented out at its default, so that
// taking the # off any one line is a setting the game reads.
TEST(Settings, TheFirstFileIsEverySettingCommentedOut) {
  // The folders deep/folder do not exist yet, so the write has to create them.
  ScratchDir dir(false);
  const fs::path path = dir / "deep/folder/settings.toml";
  std::string error;
  ASSERT_TRUE(write_default_settings(path, error)) << error;
  const std::string text = dir.read("deep/folder/settings.toml");
  EXPECT_EQ(text, default_settings_text());
  std::vector<std::string> complaints;
  const Settings as_written = read_settings(path, complaints);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  expect_no_place(as_written.place);
  for (const char* part : {"[window]", "[keys]", "sharp", "whole", "nearest", "turn_left"})
    EXPECT_NE(text.find(part), std::string::npos) << part;

  std::istringstream lines(text);
  int settings_seen = 0;
  for (std::string line; std::getline(lines, line);) {
    // A setting is told from prose by its leading "# " and an " = " inside. A prose comment
    // containing " = " would be counted and tried as a setting.
    if (line.rfind("# ", 0) != 0 || line.find(" = ") == std::string::npos) continue;
    ++settings_seen;
    // Starts from the full text again, so one setting at a time is live: "# name = value" loses
    // its first two characters and becomes "name = value".
    std::string one = text;
    one.replace(one.find(line), line.size(), line.substr(2));
    dir.write("one.toml", one);
    const Settings read = read_settings(dir / "one.toml", complaints);
    EXPECT_TRUE(complaints.empty()) << line << ": " << complaints.front();
    // Holds for the power line itself too, so the default written in the file must agree with the
    // built-in one.
    EXPECT_EQ(names_of(read.window, "power"), (std::vector<std::string>{"/", "0"})) << line;
  }
  // The 8 are the [window] settings: width, height, x, y, fullscreen, scaling, pause_on_focus_loss
  // and keep_games. A new one changes this number, while a new action is counted through
  // key_actions.
  EXPECT_EQ(settings_seen, 8 + static_cast<int>(std::size(key_actions)));

  // The player's file is theirs: there already, it is left alone.
  dir.write("deep/folder/settings.toml", "# mine\n");
  // Finding a file already there counts as success, not as an error.
  EXPECT_TRUE(write_default_settings(path, error)) << error;
  EXPECT_EQ(dir.read("deep/folder/settings.toml"), "# mine\n");
}

TEST(Settings, WhatTheFileSaysOfThePlaceWinsPartByPart) {
  const WindowPlace remembered{1024, 768, 40, 30, true};
  PlaceSetting written;
  EXPECT_EQ(place_to_open(written, remembered), remembered);
  written.y = 5;
  written.fullscreen = false;
  // Only y and fullscreen change, 30 to 5 and true to false; the size and x still come from what
  // was remembered.
  EXPECT_EQ(place_to_open(written, remembered), (WindowPlace{1024, 768, 40, 5, false}));
  written.width = 640;
  // With nothing remembered, the height stays 0 and x stays unset, which leaves both to the
  // backend.
  EXPECT_EQ(place_to_open(written, WindowPlace{}), (WindowPlace{640, 0, std::nullopt, 5, false}));
}

TEST(Settings, TheFileLivesInTheXdgConfigFolder) {
  const ScopedEnvironment places({{"XDG_CONFIG_HOME", "/config/here"}, {"HOME", "/home/player"}});
  EXPECT_EQ(default_settings_path(), fs::path("/config/here/flumberdash/settings.toml"));
  // The XDG rules ignore a relative path, so the folder falls back to .config under HOME.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(default_settings_path(), fs::path("/home/player/.config/flumberdash/settings.toml"));
}

// The complaints come in the file's order, whatever order TOML reads its
// tables in (by name) and whichever came from a line it could not read.
TEST(Settings, ComplaintsComeInLineOrder) {
  ScratchDir dir(false);
  dir.write("s.toml",
            "[window]\nwidth = 5\nscaling = \"big\"\n[keys]\nzoom = [\"A\"]\nfire = 3\n"
            "power = [\"B\"\n");
  std::vector<std::string> complaints;
  read_settings(dir / "s.toml", complaints);
  std::vector<int> lines;
  const std::string prefix = (dir / "s.toml").string() + ":";
  for (const std::string& c : complaints) {
    // Must hold before the prefix is cut off, or stoi would be given text that is not a line
    // number.
    ASSERT_EQ(c.rfind(prefix, 0), 0u) << c;
    // stoi stops at the first character that is not a digit, so "2: ..." gives 2.
    lines.push_back(std::stoi(c.substr(prefix.size())));
  }
  EXPECT_EQ(lines, (std::vector<int>{2, 3, 5, 6, 7}));
}
