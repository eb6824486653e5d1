// A recording is a key script, on disk line by line as the session runs.
#include "platform/session/recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend.h"
#include "platform/program.h"
#include "platform/session/key_script.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

// Records keys with a KeyRecorder into a scratch folder and reads back what reached the disk,
// partly through parse_key_script. A recording starts with open, which returns false with a
// one-line error if the path cannot be used; key_arrived and comment then add lines in the order
// of the calls. The other tests cover paths that are refused or replaced, and writes that fail
// midway, which end in the program's exit status.
TEST(KeyRecorder, WritesAKeyScriptThatReadsBackAsTheSameKeys) {
  ScratchDir dir(false);
  const std::string path = (dir / "rec.txt").string();
  KeyRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.open(path, 1234, false, error)) << error;
  // Besides plain characters and scan codes, the list has a space, which also separates the fields
  // of a line, and '#', which also begins a comment. Both must come back as keys.
  const Keystroke keys[] = {{13, 0}, {0, 'M'}, {' ', 0}, {'/', 0}, {'#', 0}, {3, 0}, {0, 59}};
  uint64_t tick = 5;
  for (const Keystroke& k : keys) rec.key_arrived(tick++, k);
  rec.comment("screenshot at 20 flumb-x.png");
  // No keystroke stands for a modifier pressed alone; it is written as Shift. It shares tick 20
  // with Esc, and the file keeps the order of the two calls.
  rec.key_arrived(20, std::nullopt);
  rec.key_arrived(20, Keystroke{27, 0});
  // Flushed as it goes: readable before the recorder is closed.
  const std::string text = dir.read("rec.txt");
  // The inner find gives the end of the first line and the outer one the end of the second, so
  // this compares the two header lines.
  EXPECT_EQ(text.substr(0, text.find('\n', text.find('\n') + 1) + 1),
            "flumberdash-keys 2\nstart 1234\n");
  EXPECT_NE(text.find("# screenshot at 20 flumb-x.png\n20 Shift\n20 Esc\n"), std::string::npos)
      << text;
  auto parsed = parse_key_script(text);
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed)) << std::get<std::string>(parsed);
  const KeyScript& script = std::get<KeyScript>(parsed);
  EXPECT_EQ(script.start_tick, 1234u);
  // The seven keys, the lone modifier and Esc; the comment line does not count.
  ASSERT_EQ(script.keys.size(), std::size(keys) + 2);
  for (size_t i = 0; i < std::size(keys); ++i) {
    EXPECT_EQ(script.keys[i].tick, 5 + i);
    EXPECT_EQ(script.keys[i].key, keys[i]) << i;
  }
  EXPECT_FALSE(script.keys[std::size(keys)].key.has_value());  // the lone modifier
}

TEST(KeyRecorder, AFileThatCannotBeWrittenIsOneLine) {
  KeyRecorder rec;
  std::string error;
  EXPECT_FALSE(rec.open("/nonexistent-folder/rec.txt", 0, false, error));
  EXPECT_EQ(error,
            "cannot write key script '/nonexistent-folder/rec.txt': no folder "
            "'/nonexistent-folder'");
  // Even with replace set, and though the device exists, it is refused.
  EXPECT_FALSE(rec.open("/dev/full", 0, true, error)) << "a device is never opened";
  EXPECT_EQ(error, "cannot write key script '/dev/full': not a regular file");
}

// What stands at the path is replaced only when asked, and then only as a
// whole: a link goes, its target stays as it was; nothing else is left behind.
TEST(KeyRecorder, WhatStandsAtThePathIsReplacedOnlyWhenAsked) {
  struct Case {
    const char* what;
    void (*put)(const fs::path& at);
    bool replace;
    bool opens;
  };
  const Case cases[] = {
      {"a file, kept", [](const fs::path& at) { std::ofstream(at) << "old"; }, false, false},
      {"a dangling link, kept", [](const fs::path& at) { fs::create_symlink("nowhere", at); },
       false, false},
      {"a file, replaced", [](const fs::path& at) { std::ofstream(at) << "old"; }, true, true},
      {"a link, replaced",
       [](const fs::path& at) {
         std::ofstream(at.parent_path() / "target") << "old";
         fs::create_symlink("target", at);
       },
       true, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir(false);
    const fs::path at = dir / "rec.txt";
    c.put(at);
    // symlink_status looks at the link itself. Following a dangling link would report that nothing
    // is there.
    const auto before = fs::symlink_status(at).type();
    KeyRecorder rec;
    std::string error;
    EXPECT_EQ(rec.open(at.string(), 0, c.replace, error), c.opens) << c.what << ": " << error;
    // Also called after a refused open, when there is nothing to close.
    rec.close();
    if (c.opens) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << c.what;
      EXPECT_EQ(dir.read("rec.txt").rfind("flumberdash-keys", 0), 0u) << c.what;
    } else {
      EXPECT_EQ(error, "cannot write key script '" + at.string() + "': File exists") << c.what;
      EXPECT_EQ(fs::symlink_status(at).type(), before) << c.what;
    }
    // Only the last case makes a target. Had the recorder written through the link, "old" would be
    // gone.
    if (fs::exists(dir / "target")) {
      EXPECT_EQ(dir.read("target"), "old") << c.what;
    }
    size_t names = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++names;
    // The folder listing counts a dangling link as a name too, so each case without a target
    // leaves exactly one.
    EXPECT_EQ(names, fs::exists(dir / "target") ? 2u : 1u) << c.what << ": no temporary stays";
  }
}

// A recording that stops being written mid-session (a full disk; here the file
// size limit) is said once, and the program's exit status says so at the end.
TEST(KeyRecorder, ALineThatCannotBeWrittenIsSaidAndCounted) {
  ScratchDir dir(false);
  reset_platform();
  KeyRecorder rec;
  std::string error;
  ASSERT_TRUE(rec.open((dir / "rec.txt").string(), 0, false, error)) << error;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with "File too
  // large", as a full disk would fail with its own error.
  const auto old_signal = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so the old one can be put back without special rights.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStderr();
  // Even at four bytes a line, 2000 lines make 8000 bytes, well past the limit of 4096. Many
  // writes are thus refused, yet the message below must appear once.
  for (uint64_t tick = 0; tick < 2000; ++tick) rec.key_arrived(tick, Keystroke{13, 0});
  rec.close();
  const std::string said = testing::internal::GetCapturedStderr();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_signal);
  EXPECT_EQ(said, "flumberdash: cannot write key script '" + (dir / "rec.txt").string() +
                      "': File too large\n");
  // A lost recording turns success into a failure status, but an exit status that already reports
  // one is kept.
  EXPECT_EQ(final_status(0), status_output_failed);
  EXPECT_EQ(final_status(1), 1);
  // The failure is remembered for the whole process, so it is cleared here or later tests would
  // inherit it.
  reset_platform();
  EXPECT_EQ(final_status(0), 0);
}
