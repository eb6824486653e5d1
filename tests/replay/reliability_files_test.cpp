// Whatever sits where the data files should be, the program ends as it
// promises: the run-time errors for a sheet it cannot use, a record that is
// only a record (none yet, then written), one line of each on stderr.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// A game left at level 1, then the program ends from the menu.
const std::string leave_level_one = "start 0\n0 x\n12 Enter\n30 Esc\n45 Esc\n";
// The bytes expected after leave_level_one sets a record: the level, thirteen spaces, the second
// number, a space, CR and LF, 19 bytes in all. The comparison is exact, so a change of spacing or
// line ending fails it too.
const std::string level_one = " 1" + std::string(13, ' ') + "1 \r\n";

// mt19937 gives the same sequence for the same seed on every standard library, so a failing case
// can be repeated with the same bytes.
std::string noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

// The old file goes first because mkfifo fails on a name that exists. ASSERT_EQ needs a void
// function and returns from this helper only, so the calling test runs on after a failure here.
void make_fifo(const fs::path& path) {
  fs::remove(path);
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
}

// A newline ends a line rather than starting another: "a\n" gives one line, "a\nb" gives two and
// an empty text none. Counting the result therefore counts the messages.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    // Without a last newline, end is npos and the length is huge; substr cuts it to what is left.
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

}  // namespace

// Each case changes one thing in a fresh folder, plays the same short game to level 1, then checks
// the exit status, stderr, the record and what is left in the folder.
TEST(DataFiles, AnySheetOrRecordEndsAsPromised) {
  // What the game must do to flumb.yah: leave its bytes as they were, replace them with level_one,
  // or either, which is not checked.
  enum Record { untouched, written, any_record };
  struct Case {
    const char* what;
    std::function<void(const ScratchDir&)> set_up;
    int status;        // -1: 0, or 1 with one of the run-time errors
    std::string says;  // the first line on stderr, or "" for none
    Record record;
  };
  const std::string sheet = ScratchDir().read("flumb.spr");
  // The inner lambda copies the bytes, since it is kept in the case table and runs long after this
  // call's parameter is gone.
  auto sheet_of = [](std::string bytes) {
    return [bytes](const ScratchDir& d) { d.write("flumb.spr", bytes); };
  };
  auto record_of = [](std::string bytes) {
    return [bytes](const ScratchDir& d) { d.write("flumb.yah", bytes); };
  };
  // Bytes 18 to 21 of a BMP hold the width, lowest byte first, so f0 ff ff 7f reads as 0x7ffffff0.
  // The file itself stops at 200 bytes, far short of what that header claims.
  std::string wide = sheet.substr(0, 200);
  wide.replace(18, 4, std::string("\xf0\xff\xff\x7f", 4));  // a width of 2^31 - 16
  // The game reaches level 1, so a stored level 7 or 1 stays and a stored -3 is replaced. The
  // texts are matched as prefixes: one that stops after "flumb.yah" accepts whatever reason
  // follows.
  const Case cases[] = {
      // A headless run without a sheet here reads the installed one (see sheet_search_test).
      {"no sheet here", [](const ScratchDir& d) { fs::remove(d / "flumb.spr"); }, 0, "", written},
      {"empty sheet", sheet_of(""), 1, "flumberdash: Illegal function call", untouched},
      {"sheet is a directory: no sheet here",
       [](const ScratchDir& d) {
         // A directory or link cannot be made under a name already taken, so the file is removed
         // first, here and in the cases below.
         fs::remove(d / "flumb.spr");
         fs::create_directory(d / "flumb.spr");
       },
       0, "", written},
      {"short header", sheet_of(sheet.substr(0, 40)), 1, "flumberdash: Illegal function call",
       untouched},
      {"short colour table", sheet_of(sheet.substr(0, 54 + 30)), 1,
       "flumberdash: Illegal function call", untouched},
      {"half a sheet", sheet_of(sheet.substr(0, sheet.size() / 2)), 0, "", written},
      {"a sheet of noise", sheet_of(noise(300000, 1)), -1, "", any_record},
      {"a row of 1 GB", sheet_of(wide), -1, "", any_record},
      {"no record", [](const ScratchDir& d) { fs::remove(d / "flumb.yah"); }, 0,
       "flumberdash: no record yet in flumb.yah (missing); starting from level 0", written},
      {"empty record", record_of(""), 0, "flumberdash: no record yet in flumb.yah (empty)",
       written},
      {"NUL bytes", record_of(std::string("\0\0 3\0", 5)), 0,
       "flumberdash: no record yet in flumb.yah (malformed)", written},
      {"a record of noise", record_of(noise(2000000, 2)), 0,
       "flumberdash: no record yet in flumb.yah", written},
      {"one number", record_of(" 5 \r\n"), 0, "flumberdash: no record yet in flumb.yah (malformed)",
       written},
      {"too large to be a number", record_of("1e39 2\r\n"), 0,
       "flumberdash: no record yet in flumb.yah (malformed)", written},
      {"a higher record", record_of(" 7 3\r\n"), 0, "", untouched},
      {"the same level, comma and Unix line", record_of("1,4\n"), 0, "", untouched},
      {"a negative record", record_of("-3 2"), 0, "", written},
      {"record is a FIFO", [](const ScratchDir& d) { make_fifo(d / "flumb.yah"); }, 0,
       "flumberdash: no record yet in flumb.yah (not a regular file)", written},
      {"record links to an endless device",
       [](const ScratchDir& d) {
         fs::remove(d / "flumb.yah");
         fs::create_symlink("/dev/zero", d / "flumb.yah");
       },
       0, "flumberdash: no record yet in flumb.yah (not a regular file)", written},
      {"a good record followed by a megabyte",
       record_of(" 7             3 \r\n" + std::string(1 << 20, ' ')), 0,
       "flumberdash: no record yet in flumb.yah (too large)", written},
      // Too large to be a sheet: it counts as not found.
      {"a sheet followed by 17 MB", sheet_of(sheet + std::string(17 << 20, '\0')), 1,
       "flumberdash: File not found", untouched},
      {"sheet is a FIFO", [](const ScratchDir& d) { make_fifo(d / "flumb.spr"); }, 0, "", written},
      {"sheet links to an endless device",
       [](const ScratchDir& d) {
         fs::remove(d / "flumb.spr");
         fs::create_symlink("/dev/zero", d / "flumb.spr");
       },
       0, "", written},
      {"record is a directory",
       [](const ScratchDir& d) {
         fs::remove(d / "flumb.yah");
         fs::create_directory(d / "flumb.yah");
       },
       1, "flumberdash: no record yet in flumb.yah", any_record},
      {"a directory where the temporary file once was",
       [](const ScratchDir& d) { fs::create_directory(d / "flumb.yah.tmp"); }, 0, "", written},
  };
  const std::vector<std::string> fatal_lines = {
      "flumberdash: Illegal function call", "flumberdash: File not found",
      "flumberdash: Input past end of file", "flumberdash: Out of memory"};
  for (const Case& c : cases) {
    ScratchDir dir;
    c.set_up(dir);
    // symlink_status looks at the link itself, so a FIFO or a link to /dev/zero counts as no
    // regular file and is never opened; reading either could block or go on for ever.
    const std::string record_before =
        fs::is_regular_file(fs::symlink_status(dir / "flumb.yah")) ? dir.read("flumb.yah") : "";
    const RunResult r = run_script(dir, leave_level_one);
    const std::vector<std::string> said = lines_of(r.err);
    if (c.status >= 0) {
      EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    } else {
      // With status -1 the outcome is open: an exit of 0 passes, an exit of 1 only with a single
      // line that begins with one of fatal_lines.
      EXPECT_TRUE(r.status == 0 || (r.status == 1 && said.size() == 1 &&
                                    std::any_of(fatal_lines.begin(), fatal_lines.end(),
                                                [&](const std::string& line) {
                                                  return said[0].rfind(line, 0) == 0;
                                                })))
          << c.what << ": status " << r.status << ", " << r.err;
    }
    // An empty text means silence only where the status is fixed; for -1 the first line is left to
    // the check above.
    if (c.says.empty() && c.status >= 0) {
      EXPECT_EQ(r.err, "") << c.what;
    } else if (!c.says.empty()) {
      // Stops here if nothing was said, as the next line reads said[0].
      ASSERT_FALSE(said.empty()) << c.what;
      EXPECT_EQ(said[0].substr(0, c.says.size()), c.says) << c.what;
    }
    // Room for two lines, as one run may have something to say about both the record and the
    // sheet.
    EXPECT_LE(said.size(), 2u) << c.what << ": " << r.err;
    // 13 is the length of "flumberdash: ", with its space.
    for (const std::string& line : said) EXPECT_EQ(line.substr(0, 13), "flumberdash: ") << c.what;
    switch (c.record) {
      case untouched:
        EXPECT_EQ(dir.read("flumb.yah"), record_before) << c.what;
        break;
      case written:
        EXPECT_EQ(dir.read("flumb.yah"), level_one) << c.what;
        break;
      case any_record:
        break;
    }
    // Holds for failed runs as well: no temporary file of an update may stay in the folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
      EXPECT_EQ(entry.path().filename().string().find("flumb.yah.tmp-"), std::string::npos)
          << c.what << ": " << entry.path().filename() << " left behind";
  }
}

// Links in the folder are never written through: a record that is a link is
// replaced by a plain file (what it pointed at keeps the old record), and a
// link where the temporary file once was stays as it is. A replaced record
// keeps its permissions.
TEST(DataFiles, TheRecordUpdateWritesThroughNoLinkAndKeepsTheMode) {
  ScratchDir dir;
  fs::create_directories(dir / "elsewhere");
  dir.write("elsewhere/record", " 0             1 \r\n");
  dir.write("elsewhere/victim", "precious");
  fs::remove(dir / "flumb.yah");
  fs::create_symlink(dir / "elsewhere/record", dir / "flumb.yah");
  fs::create_symlink(dir / "elsewhere/victim", dir / "flumb.yah.tmp");
  RunResult r = run_script(dir, leave_level_one);
  EXPECT_EQ(r.status, 0) << r.err;
  // Reading follows links, so the content alone would not show whether the link itself had been
  // replaced.
  EXPECT_FALSE(fs::is_symlink(dir / "flumb.yah"));
  EXPECT_EQ(dir.read("flumb.yah"), level_one);
  EXPECT_EQ(dir.read("elsewhere/record"), " 0             1 \r\n");
  EXPECT_EQ(dir.read("elsewhere/victim"), "precious");

  fs::remove(dir / "flumb.yah.tmp");
  // Writing through this link would create elsewhere/made, so its absence after each run shows the
  // link was not followed.
  fs::create_symlink(dir / "elsewhere/made", dir / "flumb.yah.tmp");  // dangling
  for (const fs::perms mode : {fs::perms(0600), fs::perms(0400), fs::perms(0664)}) {
    // Back to level 0 each round, or level 1 would no longer beat the record the round before
    // left.
    dir.write("flumb.yah", " 0             1 \r\n");
    fs::permissions(dir / "flumb.yah", mode);
    r = run_script(dir, leave_level_one);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("flumb.yah"), level_one);
    EXPECT_EQ(fs::status(dir / "flumb.yah").permissions(), mode);
    EXPECT_FALSE(fs::exists(dir / "elsewhere/made"));
    // Gives the owner write permission again, which the 0400 round took away, so that the file can
    // be rewritten for the next round.
    fs::permissions(dir / "flumb.yah", fs::perms(0644));
  }
}

// stderr says which file in which folder, the home folder shown as ~ (the
// screen keeps the game's own words).
TEST(DataFiles, AFileAtFaultIsNamedWithItsFolderOnStderr) {
  const char* old_home = std::getenv("HOME");
  // A copy, because setenv may invalidate the text getenv returned. After that old_home only tells
  // an unset HOME from an empty one.
  const std::string keep_home = old_home != nullptr ? old_home : "";
  struct Case {
    const char* what;
    const char* sheet;
    std::string says;
  };
  const Case cases[] = {
      {"a short sheet", "BM too short", "Illegal function call: flumb.spr in ~/"},
      {"an empty sheet", "", "Illegal function call: flumb.spr in ~/"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("flumb.spr", c.sheet);
    // With the parent as home, a folder /tmp/abc is shown as ~/abc, the ending the last check
    // builds from the folder's name.
    setenv("HOME", dir.path().parent_path().c_str(), 1);
    const RunResult r = run_script(dir, "start 0\n0 x\n");
    // Put back before the checks, so that later tests in this process see the HOME they started
    // with.
    old_home != nullptr ? setenv("HOME", keep_home.c_str(), 1) : unsetenv("HOME");
    EXPECT_EQ(r.status, 1) << c.what;
    // Compared whole, so a second line on stderr would fail it.
    EXPECT_EQ(r.err, "flumberdash: " + c.says + dir.path().filename().string() + "\n") << c.what;
  }
}
