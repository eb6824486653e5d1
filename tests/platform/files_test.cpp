// The file forms: the record line, the free number form, raw bytes at the end.
#include "platform/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>
#include <vector>

#include "platform/game_directory.h"
#include "platform/output_file.h"
#include "platform/same_file.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a started platform and a scratch directory, so the tests can use bare file
// names. The directory is a member and therefore already exists when SetUp runs.
class Files : public ::testing::Test {
 protected:
  void SetUp() override { start_test_platform(); }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  // The result is dereferenced unchecked, so the file has to exist.
  static std::string read(const std::string& name) { return *read_whole_file(name); }
  InsideScratchDir here_;
};

}  // namespace

TEST_F(Files, RecordLinesAreNineteenBytesWithTheSecondNumberAtColumn16) {
  struct Case {
    float level, mode;
    const char* bytes;
  };
  // A number is written with a blank for its sign and a blank after it, and the zone pads the
  // first one to 14 characters. The second then has its sign at column 15 and its digit at 16, and
  // the blank and the line end make 19 bytes, whether the first number has one digit or two.
  const Case cases[] = {{3, 2, " 3             2 \r\n"}, {12, 4, " 12            4 \r\n"}};
  for (const Case& c : cases) {
    open_file("flumb.yah", 1, FileMode::write_text);
    write_number(c.level, FileEnding::zone_skip);
    write_number(c.mode, FileEnding::line_end);
    close_file();
    EXPECT_EQ(read("flumb.yah"), std::string(c.bytes));
    EXPECT_EQ(read("flumb.yah").size(), 19u);
  }
}

TEST_F(Files, WriteAppearsOnlyWhenClosedAndAnEmptyCloseEmptiesTheFile) {
  write("flumb.yah", " 5             1 \r\n");
  open_file("flumb.yah", 1, FileMode::write_text);
  write_number(7, FileEnding::zone_skip);
  EXPECT_EQ(read("flumb.yah"), " 5             1 \r\n");  // the old record until the new is whole
  close_file();
  // Without a second number the file holds just the padded zone, with no line end.
  EXPECT_EQ(read("flumb.yah"), " 7            ");
  // Opening for writing and closing again without a write still replaces the record, here by
  // nothing.
  open_file("flumb.yah", 1, FileMode::write_text);
  close_file();
  EXPECT_EQ(read("flumb.yah"), "");
  EXPECT_FALSE(fs::exists("flumb.yah.tmp"));
}

TEST_F(Files, ReadNumberTakesTheFreeForms) {
  struct Case {
    const char* text;
    float first, second;
  };
  // A comma, CR LF or a lone LF ends a number, and blanks around the separator are skipped. A
  // separator with nothing before it counts as a number of 0, so ",4" reads as 0 and 4.
  const Case cases[] = {
      {" 3             2 \r\n", 3, 2}, {"3\r\n2\r\n", 3, 2}, {"3,2", 3, 2},
      {"  -1.5 , 7", -1.5f, 7},        {",4", 0, 4},         {"\r\n9", 0, 9},
      {"12 \r\n 4 ", 12, 4},           {"3\n2", 3, 2},
  };
  for (const Case& c : cases) {
    write("n.txt", c.text);
    open_file("n.txt", 1, FileMode::read_text);
    EXPECT_EQ(read_number(), c.first) << c.text;
    EXPECT_EQ(read_number(), c.second) << c.text;
    close_file();
  }
}

TEST_F(Files, ReadingPastTheEndAndMissingFilesAreFatal) {
  write("one.txt", " 3  ");
  auto past_end = fatal_message_of([] {
    open_file("one.txt", 1, FileMode::read_text);
    read_number();
    // The first read has taken the 3, and the blanks left over do not make a number.
    read_number();
  });
  EXPECT_EQ(past_end, "Input past end of file");
  start_test_platform();
  EXPECT_EQ(fatal_message_of([] { open_file("missing.yah", 1, FileMode::read_text); }),
            "File not found");
  start_test_platform();
  EXPECT_EQ(fatal_message_of([] { open_file("missing.spr", 1, FileMode::read_bytes); }),
            "File not found");
  // Reading bytes does not create a missing file, unlike the raw form tested below.
  EXPECT_FALSE(fs::exists("missing.spr"));
}

TEST_F(Files, RawBytesSetEndOfFileOnlyWhenAReadComesUpShort) {
  write("forty", std::string(40, 'a'));
  open_file("forty", 1, FileMode::raw_bytes);
  // Asking for 54 of 40 bytes gives the 40 there are and sets the end.
  EXPECT_EQ(read_bytes(54).size(), 40u);
  EXPECT_TRUE(at_end_of_file());
  close_file();

  write("exact", std::string(54, 'b'));
  open_file("exact", 1, FileMode::raw_bytes);
  EXPECT_FALSE(at_end_of_file());
  EXPECT_EQ(read_bytes(54).size(), 54u);
  // The file is used up, but the read was met in full, so the end is not reported yet. Only the
  // next read, which gets nothing, sets it; a loop that tests the end first therefore makes one
  // more, empty read.
  EXPECT_FALSE(at_end_of_file());
  EXPECT_EQ(read_bytes(4), "");
  EXPECT_TRUE(at_end_of_file());
  close_all_files();

  open_file("new.spr", 1, FileMode::raw_bytes);  // the raw form creates a missing file
  EXPECT_EQ(read_bytes(10), "");
  close_file();
  EXPECT_TRUE(fs::exists("new.spr"));
  close_file();  // closing what is not open does nothing
}

TEST(NumberReader, TellsPlainNumbersFromOtherText) {
  struct Case {
    const char* text;
    bool plain;
  };
  const Case cases[] = {{"12", true},   {"-3.5", true}, {"1E+07", true}, {".5", true},
                        {"abc", false}, {"3x", false},  {"1E", false},   {"-", false}};
  for (const Case& c : cases) {
    NumberReader r{c.text};
    // A value comes back even for text that is no number, such as "abc", so a caller must look at
    // last_was_plain to tell the two apart. In "1E" the exponent lacks its digits, and in "3x" a
    // letter follows the number.
    ASSERT_TRUE(r.next().has_value());
    EXPECT_EQ(r.last_was_plain, c.plain) << c.text;
  }
  NumberReader empty{"   "};
  // Blanks alone give no value at all.
  EXPECT_FALSE(empty.next().has_value());
}

namespace {

// What each kind of thing standing at an output's path gives.
struct Standing {
  const char* what;
  // Sets up the path before the output begins; some also put a file named target beside it.
  void (*put)(const fs::path& at);
  std::string problem;  // "" when it takes the output
};

void put_file(const fs::path& at) {
  std::ofstream(at) << "old";
}

// Only the FIFO and the folder are refused. A link to a device is accepted because the output
// takes the place of the link and does not write through it.
const Standing standing[] = {
    {"nothing", [](const fs::path&) {}, ""},
    {"a file", put_file, ""},
    {"a link to a file",
     [](const fs::path& at) {
       put_file(at.parent_path() / "target");
       fs::create_symlink("target", at);
     },
     ""},
    {"a dangling link", [](const fs::path& at) { fs::create_symlink("target", at); }, ""},
    {"a link to a device", [](const fs::path& at) { fs::create_symlink("/dev/null", at); }, ""},
    {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
     "not a regular file"},
    {"a folder", [](const fs::path& at) { fs::create_directory(at); }, "a folder, not a file"},
};

// Counts directory entries without following links, so a temporary left behind shows as one too
// many.
size_t entries_in(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

}  // namespace

// An output that is finished replaces what stood at its path as a whole (a
// link itself, never its target); one abandoned, or refused, leaves everything
// as it was and no temporary behind.
TEST(OutputFile, FinishedReplacesWholeAbandonedLeavesAllAsItWas) {
  for (const Standing& s : standing)
    for (const bool finish : {true, false}) {
      ScratchDir dir(false);
      const fs::path at = dir / "out";
      s.put(at);
      // symlink_status looks at the link itself, where status would report what it points to.
      const auto type_before = fs::symlink_status(at).type();
      const size_t entries_before = entries_in(dir.path());
      OutputFile out;
      std::string why;
      const bool began = begin_output(out, at.string(), why);
      ASSERT_EQ(began, s.problem.empty()) << s.what << ": " << why;
      EXPECT_EQ(why, s.problem) << s.what;
      if (began) {
        // The bytes go straight to the descriptor; until finish_output nothing at the path may
        // change.
        ASSERT_EQ(::write(out.fd, "new", 3), 3);
        if (finish) {
          ASSERT_TRUE(finish_output(out, Existing::replace, why)) << s.what << ": " << why;
        } else {
          abandon_output(out);
        }
      }
      if (began && finish) {
        // Where a link stood there is now a plain file, which shows that the link was replaced and
        // not followed.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(at))) << s.what;
        EXPECT_EQ(dir.read("out"), "new") << s.what;
      } else {
        EXPECT_EQ(fs::symlink_status(at).type(), type_before) << s.what;
        if (type_before == fs::file_type::regular) {
          EXPECT_EQ(dir.read("out"), "old") << s.what;
        }
      }
      if (fs::exists(dir / "target")) {
        EXPECT_EQ(dir.read("target"), "old") << s.what << ": a link's target is never written";
      }
      // The count grows by one only when nothing stood there and the output was finished; in the
      // other cases it replaces an entry or leaves all as it was. A dangling link whose target got
      // created would be noticed here as well.
      EXPECT_EQ(entries_in(dir.path()),
                entries_before + (began && finish && type_before == fs::file_type::not_found))
          << s.what << (finish ? ", finished" : ", abandoned") << ": no temporary stays";
      // The device behind the link must still be a device and not have become an output file.
      EXPECT_TRUE(fs::is_character_file("/dev/null"));
    }
}

// An output written as the run goes is in place from the start; kept, it does
// not replace what appeared at its path.
TEST(OutputFile, PlacedAtOnceOrNotAtAllWhenKept) {
  ScratchDir dir(false);
  const fs::path at = dir / "out";
  OutputFile out;
  std::string why;
  ASSERT_TRUE(begin_output(out, at.string(), why)) << why;
  // Gives the output its final name before anything is written, so the lines can be read there
  // while the run goes on.
  ASSERT_TRUE(place_output(out, Existing::keep, why)) << why;
  ASSERT_EQ(::write(out.fd, "line\n", 5), 5);
  EXPECT_EQ(dir.read("out"), "line\n") << "there before it is finished";
  // The file now at the path is the output itself, so keeping what exists does not make the finish
  // fail.
  ASSERT_TRUE(finish_output(out, Existing::keep, why)) << why;
  EXPECT_EQ(entries_in(dir.path()), 1u);

  ASSERT_TRUE(begin_output(out, at.string(), why)) << why;
  // The first output now stands at the path, so placing the second fails. The failure also removes
  // the temporary, without a call to abandon_output.
  EXPECT_FALSE(place_output(out, Existing::keep, why));
  EXPECT_EQ(why, "File exists");
  EXPECT_EQ(dir.read("out"), "line\n");
  EXPECT_EQ(entries_in(dir.path()), 1u) << "the temporary is gone";
  // The problem names the folder that is missing, not the output's own path.
  EXPECT_EQ(output_path_problem((dir / "no/such/out").string()),
            "no folder '" + (dir / "no/such").string() + "'");
}

// Two paths are one file by what they open and by where an output lands:
// another name, a link, a file not yet written named twice.
TEST(SameFile, OutputsAreToldFromEachOtherAndFromInputs) {
  ScratchDir dir(false);
  put_file(dir / "input");
  fs::create_symlink("input", dir / "link");
  fs::create_hard_link(dir / "input", dir / "hard");
  fs::create_directory(dir / "sub");
  const std::string d = dir.path().string();
  struct Case {
    const char* what;
    NamedPath a, b;
    bool one_file;
  };
  // The third value marks a path as an output. A pair counts only if at least one of the two is
  // written, so the same file as two inputs passes. For two new outputs there is no file to
  // compare yet, so they must be matched by the place where they would land.
  const Case cases[] = {
      {"an output over an input", {"in", d + "/input"}, {"out", d + "/input", true}, true},
      {"through a link", {"in", d + "/input"}, {"out", d + "/link", true}, true},
      {"a link read", {"in", d + "/link"}, {"out", d + "/input", true}, true},
      {"a hard link", {"in", d + "/hard"}, {"out", d + "/input", true}, true},
      {"another spelling", {"in", d + "/input"}, {"out", d + "/sub/../input", true}, true},
      {"two new outputs", {"a", d + "/new", true}, {"b", d + "/./new", true}, true},
      {"two inputs", {"a", d + "/input"}, {"b", d + "/link"}, false},
      {"two files", {"a", d + "/input", true}, {"b", d + "/new", true}, false},
      {"an output beside a link", {"in", d + "/sub/x"}, {"out", d + "/link", true}, false},
  };
  for (const Case& c : cases) {
    const auto found = find_one_file_twice({c.a, c.b});
    EXPECT_EQ(found.has_value(), c.one_file) << c.what;
    if (found) {
      // The result holds positions in the list that was passed in, the earlier path first.
      EXPECT_EQ(found->first, 0u) << c.what;
      EXPECT_EQ(found->second, 1u) << c.what;
    }
  }
}

// The pictures folder's user-dirs.dirs is read only as a small regular file:
// a FIFO there never blocks, a file of megabytes is not held.
TEST(ScreenshotFolder, UserDirsIsReadOnlyWhenItIsASmallFile) {
  struct Case {
    const char* what;
    void (*put)(const fs::path& at);
    bool named;
  };
  // Opening a FIFO to read blocks while nobody writes to it, so a plain open would hang the test.
  // The large file starts with the same valid line as the small one, so only its size can be the
  // reason for passing it over.
  const Case cases[] = {
      {"a file", [](const fs::path& at) { std::ofstream(at) << "XDG_PICTURES_DIR=\"/pics\"\n"; },
       true},
      {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, false},
      {"a large file",
       [](const fs::path& at) {
         std::ofstream(at) << "XDG_PICTURES_DIR=\"/pics\"\n# " << std::string(1 << 20, 'x');
       },
       false},
  };
  for (const Case& c : cases) {
    ScratchDir dir(false);
    c.put(dir / "user-dirs.dirs");
    // The configuration and home folders both lead to the scratch directory, which keeps the
    // settings of the user running the tests out of the result.
    ScopedEnvironment env({{"XDG_PICTURES_DIR", ""},
                           {"XDG_CONFIG_HOME", dir.path().string()},
                           {"HOME", dir.path().string()}});
    const std::optional<fs::path> folder = screenshot_directory();
    // The game's own folder name is added to the one read from the file. An empty optional
    // compares unequal to any path, so having no folder counts as not named.
    EXPECT_EQ(folder == fs::path("/pics/Flumberdash"), c.named) << c.what;
  }
}
