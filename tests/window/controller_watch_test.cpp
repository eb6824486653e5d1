// Telling whether a game controller may be plugged in, from the kernel's
// capability bits and the device nodes, on a made-up sysfs and /dev/input.
#include "platform/sdl/controller_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// The kernel prints these words in hex, highest first, so a word's place counts from the right. In
// the pad's line four words follow the first, which therefore starts at bit 256; its lowest set
// bit is 48, giving key code 304, where the gamepad buttons begin.
const char keyboard[] = "402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n";
const char xbox_pad[] = "7cdb000000000000 0 0 0 0\n";

// What the kernel shows of an input device: its sysfs entry, then its node.
void add_entry(const fs::path& sys, const std::string& name, const std::string& key_bits) {
  // The folders must exist first, since an ofstream creates a file but no parent folder.
  fs::create_directories(sys / name / "device/capabilities");
  std::ofstream(sys / name / "device/capabilities/key") << key_bits;
}
// The node is an empty plain file, so only its name and its presence can tell the watch anything.
void add_node(const fs::path& dev, const std::string& name) {
  std::ofstream(dev / name).flush();
}

}  // namespace

TEST(ControllerButtons, OnlyJoysticksAndGamepadsHaveThem) {
  struct Case {
    const char* what;
    std::string key_bits;
    int word_bits;
    bool controller;
  };
  // The word size decides the bit number: 7cdb0000 with nine 32-bit words after it starts at 288 +
  // 16 = 304, the same code as the 64-bit pad. Mouse buttons (from 272) and pen tools (from 320)
  // lie on either side of the joystick and gamepad codes, so a test for any high bit would be too
  // wide. Malformed text counts as no controller.
  const Case cases[] = {
      {"keyboard", keyboard, 64, false},
      {"keyboard with media keys",
       "1000000000007 ff9f207ac14057ff febeffdfffefffff fffffffffffffffe\n", 64, false},
      {"mouse", "1f0000 0 0 0 0\n", 64, false},
      {"tablet pen", "1c03 0 0 0 0 0\n", 64, false},
      {"gamepad", xbox_pad, 64, true},
      {"joystick", "fff00000000 0 0 0 0\n", 64, true},
      {"pad with only the extra buttons", "f 0 0 0 0 0 0 0 0 0 0 0\n", 64, true},
      {"gamepad, 32-bit words", "7cdb0000 0 0 0 0 0 0 0 0 0\n", 32, true},
      {"empty", "", 64, false},
      {"no bits", "0\n", 64, false},
      {"not hex", "7cdb00000000000g 0 0 0 0\n", 64, false},
      {"a sign", "-1 0 0 0 0\n", 64, false},
      {"wider than a word", "17cdb000000000000 0 0 0 0\n", 64, false},
      {"wider than a 32-bit word", "100000000 0 0 0 0 0 0 0 0 0\n", 32, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(has_controller_buttons(c.key_bits, c.word_bits), c.controller) << c.what;
}

TEST(ControllerWatch, SeesAPadPluggedInOnceItsNodeComes) {
  const ScratchDir dir(false);
  const fs::path sys = dir / "sys", dev = dir / "dev";
  fs::create_directories(dev);
  add_entry(sys, "event0", keyboard);
  add_node(dev, "event0");
  ControllerWatch watch(sys, dev);
  ASSERT_TRUE(watch.can_tell());
  EXPECT_FALSE(watch.may_be_present());
  EXPECT_FALSE(watch.may_be_present());

  // The sysfs entry comes before the node, so the answer must stay false between the two steps and
  // turn true only with the node.
  add_entry(sys, "event1", xbox_pad);
  EXPECT_FALSE(watch.may_be_present()) << "no node came, so sysfs is not read again";
  add_node(dev, "event1");
  EXPECT_TRUE(watch.may_be_present());
}

TEST(ControllerWatch, WithoutANodeFolderYetWaitsForOne) {
  const ScratchDir dir(false);
  const fs::path sys = dir / "sys", dev = dir / "dev";
  fs::create_directories(sys);
  ControllerWatch watch(sys, dev);
  EXPECT_FALSE(watch.may_be_present());
  add_entry(sys, "event0", xbox_pad);
  EXPECT_FALSE(watch.may_be_present()) << "no folder came, so sysfs is not read again";
  fs::create_directories(dev);
  EXPECT_TRUE(watch.may_be_present());

  // This watch is built while the pad's entry still exists, but the entry goes before the first
  // question, so the answer must not rest on what was there at construction.
  ControllerWatch later(sys, dev);
  fs::remove_all(sys / "event0");
  EXPECT_FALSE(later.may_be_present());
  // No sysfs entry is left to back this node, so its name alone has to decide.
  add_node(dev, "js0");  // a joystick node is enough
  EXPECT_TRUE(later.may_be_present());
}

TEST(ControllerWatch, CannotTellWithoutSysfs) {
  const ScratchDir dir(false);
  EXPECT_FALSE(ControllerWatch(dir / "sys", dir / "dev").can_tell());
}
