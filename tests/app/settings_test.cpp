// The settings file: read with what a line gets wrong left at its default and
// named once, written whole with its comments, read back the same.
#include "app/settings.h"

#include <gtest/gtest.h>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names_of(const WindowSettings& s, const std::string& action) {
  std::vector<std::string> names;
  for (const KeyName& k : s.keys.at(action)) names.push_back(k.name);
  return names;
}

}  // namespace

TEST(Settings, AMissingFileIsTheDefaults) {
  ScratchDir dir(false);
  std::vector<std::string> complaints;
  const WindowSettings s = read_settings(dir / "none.toml", complaints);
  EXPECT_TRUE(complaints.empty());
  EXPECT_EQ(s.file, "");
  EXPECT_EQ(s.place, WindowPlace{});
  EXPECT_EQ(s.scaling, Scaling::sharp);
  EXPECT_TRUE(s.pause_on_focus_loss);
  EXPECT_TRUE(s.keep_games);
  EXPECT_EQ(names_of(s, "turn_left"), std::vector<std::string>{"Left"});
  EXPECT_EQ(names_of(s, "power"), (std::vector<std::string>{"/", "0"}));
  EXPECT_EQ(s.keys.size(), bindable_actions().size());
}

TEST(Settings, EveryValueIsRead) {
  ScratchDir dir(false);
  dir.write("s.toml",
            "[window]\nwidth = 800\nheight = 600\nx = 10\ny = -5\nfullscreen = true\n"
            "scaling = \"nearest\"\npause_on_focus_loss = false\nkeep_games = false\n"
            "[keys]\nturn_left = [\"A\", \"Keypad 4\"]\nfire = \"Left Ctrl\"\n");
  std::vector<std::string> complaints;
  const WindowSettings s = read_settings(dir / "s.toml", complaints);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  EXPECT_EQ(s.place, (WindowPlace{800, 600, 10, -5, true}));
  EXPECT_EQ(s.scaling, Scaling::nearest);
  EXPECT_FALSE(s.pause_on_focus_loss);
  EXPECT_FALSE(s.keep_games);
  EXPECT_EQ(names_of(s, "turn_left"), (std::vector<std::string>{"A", "Keypad 4"}));
  EXPECT_EQ(s.keys.at("turn_left")[1].line, 11);
  EXPECT_EQ(names_of(s, "fire"), std::vector<std::string>{"Left Ctrl"});
  EXPECT_EQ(names_of(s, "turn_right"), std::vector<std::string>{"Right"}) << "not named: default";
}

TEST(Settings, WhatALineGetsWrongIsItsDefaultAndNamedOnce) {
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
      {"a syntax error", "[window]\nwidth = 800\nheight = = 3\n", 3, ""},
      {"an unknown binding", "[window]\nwidth = 800\n[keys]\njump = \"J\"\n", 4, "jump"},
      {"a bad binding", "[window]\nwidth = 800\n[keys]\nfire = [1, 2]\n", 4, "fire wants"},
      {"an unknown section", "[window]\nwidth = 800\n[sound]\nvolume = 3\n", 3, "sound"},
  };
  for (const Case& c : cases) {
    ScratchDir dir(false);
    dir.write("s.toml", c.text);
    std::vector<std::string> complaints;
    const WindowSettings s = read_settings(dir / "s.toml", complaints);
    ASSERT_EQ(complaints.size(), 1u) << c.what;
    const std::string expected_start = (dir / "s.toml").string() + ":" + std::to_string(c.line);
    EXPECT_EQ(complaints[0].rfind(expected_start + ": ", 0), 0u) << c.what << ": " << complaints[0];
    EXPECT_NE(complaints[0].find(c.says), std::string::npos) << c.what << ": " << complaints[0];
    EXPECT_EQ(complaints[0].find('\n'), std::string::npos) << c.what;
    EXPECT_EQ(s.place.width, 800) << c.what << ": the other lines are read";
    EXPECT_NE(s.place.height, 10) << c.what;
    EXPECT_EQ(s.scaling, Scaling::sharp) << c.what;
    EXPECT_EQ(names_of(s, "fire"), std::vector<std::string>{"Space"}) << c.what;
  }
}

TEST(Settings, TheWrittenFileIsCommentedAndReadsBackTheSame) {
  ScratchDir dir(false);
  WindowSettings s;
  s.place = WindowPlace{1024, 768, 40, 30, true};
  s.scaling = Scaling::whole;
  s.pause_on_focus_loss = false;
  s.keep_games = false;
  std::vector<std::string> ignored;
  s.keys = read_settings(dir / "none.toml", ignored).keys;
  s.keys["fire"] = {KeyName{"\"", 0}, KeyName{"X", 0}};
  const fs::path path = dir / "deep/folder/settings.toml";
  std::string error;
  ASSERT_TRUE(write_settings(path, s, error)) << error;
  EXPECT_FALSE(fs::exists(dir / "deep/folder/settings.toml.tmp"));
  const std::string text = dir.read("deep/folder/settings.toml");
  EXPECT_EQ(text.rfind("# ", 0), 0u) << "a comment first";
  for (const char* part : {"[window]", "[keys]", "sharp", "whole", "nearest", "turn_left"})
    EXPECT_NE(text.find(part), std::string::npos) << part;

  std::vector<std::string> complaints;
  const WindowSettings back = read_settings(path, complaints);
  EXPECT_TRUE(complaints.empty()) << complaints.front();
  EXPECT_EQ(back.place, s.place);
  EXPECT_EQ(back.scaling, s.scaling);
  EXPECT_EQ(back.pause_on_focus_loss, s.pause_on_focus_loss);
  EXPECT_EQ(back.keep_games, s.keep_games);
  for (const std::string& action : bindable_actions())
    EXPECT_EQ(names_of(back, action), names_of(s, action)) << action;
}

TEST(Settings, TheFileLivesInTheXdgConfigFolder) {
  const char* old_config = std::getenv("XDG_CONFIG_HOME");
  const char* old_home = std::getenv("HOME");
  const std::string keep_config = old_config ? old_config : "",
                    keep_home = old_home ? old_home : "";
  setenv("XDG_CONFIG_HOME", "/config/here", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(default_settings_path(), fs::path("/config/here/flumberdash/settings.toml"));
  setenv("XDG_CONFIG_HOME", "relative", 1);
  EXPECT_EQ(default_settings_path(), fs::path("/home/player/.config/flumberdash/settings.toml"));
  old_config ? setenv("XDG_CONFIG_HOME", keep_config.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
  old_home ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
}
