// The file forms: the record line, the free number form, raw bytes at the end.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override { start_test_platform(); }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string read(const std::string& name) { return *read_whole_file(name); }
  InsideScratchDir here_;
};

}  // namespace

TEST_F(Files, RecordLinesAreNineteenBytesWithTheSecondNumberAtColumn16) {
  struct Case {
    float level, mode;
    const char* bytes;
  };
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
  EXPECT_EQ(read("flumb.yah"), " 7            ");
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
    read_number();
  });
  EXPECT_EQ(past_end, "Input past end of file");
  start_test_platform();
  EXPECT_EQ(fatal_message_of([] { open_file("missing.yah", 1, FileMode::read_text); }),
            "File not found");
  start_test_platform();
  EXPECT_EQ(fatal_message_of([] { open_file("missing.spr", 1, FileMode::read_bytes); }),
            "File not found");
  EXPECT_FALSE(fs::exists("missing.spr"));
}

TEST_F(Files, RawBytesSetEndOfFileOnlyWhenAReadComesUpShort) {
  write("forty", std::string(40, 'a'));
  open_file("forty", 1, FileMode::raw_bytes);
  EXPECT_EQ(read_bytes(54).size(), 40u);
  EXPECT_TRUE(at_end_of_file());
  close_file();

  write("exact", std::string(54, 'b'));
  open_file("exact", 1, FileMode::raw_bytes);
  EXPECT_FALSE(at_end_of_file());
  EXPECT_EQ(read_bytes(54).size(), 54u);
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
    ASSERT_TRUE(r.next().has_value());
    EXPECT_EQ(r.last_was_plain, c.plain) << c.text;
  }
  NumberReader empty{"   "};
  EXPECT_FALSE(empty.next().has_value());
}
