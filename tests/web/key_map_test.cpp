#include "platform/web/key_map.h"

#include <gtest/gtest.h>

namespace {

PageKey stroke(uint8_t character, uint8_t scan = 0) {
  return {PageKeyKind::keystroke, {character, scan}};
}

TEST(PageKeys, GiveTheWindowsKeystrokes) {
  struct Case {
    const char* dom_key;
    PageKey expected;
  } cases[] = {
      {"a", stroke('a')},
      {"A", stroke('A')},
      {"/", stroke('/')},
      {"0", stroke('0')},
      {" ", stroke(32)},
      {"~", stroke('~')},
      {"Enter", stroke(13)},
      {"Escape", stroke(27)},
      {"Backspace", stroke(8)},
      {"Tab", stroke(9)},
      {"ArrowUp", stroke(0, 'H')},
      {"ArrowDown", stroke(0, 'P')},
      {"ArrowLeft", stroke(0, 'K')},
      {"ArrowRight", stroke(0, 'M')},
      {"Home", stroke(0, 71)},
      {"End", stroke(0, 79)},
      {"PageUp", stroke(0, 73)},
      {"PageDown", stroke(0, 81)},
      {"Insert", stroke(0, 82)},
      {"Delete", stroke(0, 83)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_key_of(c.dom_key, false, false), c.expected) << c.dom_key;
    // A held key repeats as the keyboard's own repeat does.
    EXPECT_EQ(page_key_of(c.dom_key, false, true), c.expected) << c.dom_key;
  }
}

TEST(PageKeys, ALoneModifierIsNoKeystrokeButIsSeenOncePerPress) {
  for (const char* key : {"Shift", "Control", "Alt", "AltGraph", "Meta"}) {
    EXPECT_EQ(page_key_of(key, false, false).kind, PageKeyKind::modifier) << key;
    EXPECT_EQ(page_key_of(key, true, false).kind, PageKeyKind::modifier) << key;
    EXPECT_EQ(page_key_of(key, true, true), PageKey{}) << key;
  }
}

TEST(PageKeys, TheBrowserKeepsItsShortcutsAndKeysWithoutACode) {
  // Ctrl+R, Alt+Left, Alt+Enter and the like stay the browser's (the page makes
  // Alt+Enter its fullscreen key, as the window does); so do F5, F11 and keys of
  // other scripts, which have no PC character here.
  for (const char* key : {"r", "ArrowLeft", "Enter"})
    EXPECT_EQ(page_key_of(key, true, false), PageKey{}) << key;
  for (const char* key : {"F5", "F11", "Unidentified", "Dead", "\xc3\xa9", ""})
    EXPECT_EQ(page_key_of(key, false, false), PageKey{}) << key;
}

}  // namespace
