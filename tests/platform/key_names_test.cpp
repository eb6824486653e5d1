// Key names from outside (key scripts, settings): a code is 1..255 in plain
// digits after Ext or Chr, and nothing else passes as one.
#include "platform/key_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

TEST(KeyNames, ReadsCodesInPlainDigitsAndRefusesTheRest) {
  struct Case {
    std::string_view name;
    std::optional<Keystroke> key;
  };
  const Case cases[] = {
      {"Ext71", Keystroke{0, 71}},
      {"Ext255", Keystroke{0, 255}},
      {"Ext007", Keystroke{0, 7}},
      {"Ext000000000071", Keystroke{0, 71}},  // twelve digits
      {"Chr1", Keystroke{1, 0}},
      {"Up", Keystroke{0, 72}},
      {"~", Keystroke{'~', 0}},
      {"Ext0000000000071", std::nullopt},  // thirteen
      {"Ext0", std::nullopt},
      {"Ext256", std::nullopt},
      {"Ext99999999999", std::nullopt},
      {"Ext", std::nullopt},
      {"Ext+1", std::nullopt},
      {"Ext-1", std::nullopt},
      {"Ext 1", std::nullopt},
      {"Ext1x", std::nullopt},
      {"ext71", std::nullopt},
      {"Shift", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
}

TEST(KeyNames, NameThePcKeysAsScriptsWriteThem) {
  struct Case {
    std::string_view name;
    Keystroke key;
  };
  // Home and the keys after it have no name of their own: scripts write their code.
  const Case cases[] = {
      {"Enter", {13, 0}}, {"Esc", {27, 0}},   {"Backspace", {8, 0}}, {"Tab", {9, 0}},
      {"Space", {32, 0}}, {"Up", {0, 72}},    {"Down", {0, 80}},     {"Left", {0, 75}},
      {"Right", {0, 77}}, {"Ext71", {0, 71}}, {"Ext79", {0, 79}},    {"Ext73", {0, 73}},
      {"Ext81", {0, 81}}, {"Ext82", {0, 82}}, {"Ext83", {0, 83}},    {"Chr1", {1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_name(c.key), c.name) << c.name;
    EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
  }
}
