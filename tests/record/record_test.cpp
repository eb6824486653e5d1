// The record file: the bytes the game writes, the free forms it reads, and a
// missing or broken file taken as no record yet.
#include "record/record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test in a fresh directory, since the record is looked for by its bare name.
class RecordFile : public testing::Test {
 protected:
  void SetUp() override {
    start_test_platform();
    old_dir_ = fs::current_path();
    dir_ = fs::temp_directory_path() / ("flumb_record_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }

  static void put_file(const std::string& bytes) {
    std::ofstream("flumb.yah", std::ios::binary) << bytes;
  }
  static std::string file_bytes() {
    std::ifstream in("flumb.yah", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path old_dir_, dir_;
};

TEST_F(RecordFile, WritesOneLineWithTheModeAtColumn16) {
  struct Case {
    float level, mode;
    std::string bytes;
  };
  const Case cases[] = {
      {3, 2, " 3" + std::string(13, ' ') + "2 \r\n"},
      {12, 4, " 12" + std::string(12, ' ') + "4 \r\n"},
  };
  for (const Case& c : cases) {
    write_record(Record{c.level, c.mode});
    const std::string bytes = file_bytes();
    EXPECT_EQ(bytes, c.bytes) << c.level;
    EXPECT_EQ(bytes.size(), 19u);
    const Record back = read_record();
    EXPECT_EQ(back.best_level, c.level);
    EXPECT_EQ(back.best_mode, c.mode);
  }
}

TEST_F(RecordFile, ShippedRecordIsLevel0OnMode1AsTheGameWritesIt) {
  std::ifstream in(std::string(FLUMB_SOURCE_DIR) + "/data/flumb.yah", std::ios::binary);
  const std::string shipped{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  write_record(Record{0, 1});
  EXPECT_EQ(shipped, file_bytes());
}

TEST_F(RecordFile, ReadsTheFreeForms) {
  struct Case {
    std::string text;
    float level, mode;
  };
  const Case cases[] = {
      {" 7 \r\n 3 \r\n", 7, 3},
      {"7,3", 7, 3},
      {"  7 , 3\r\n", 7, 3},
      {"0 0", 0, 0},
  };
  for (const Case& c : cases) {
    put_file(c.text);
    const Record record = read_record();
    EXPECT_EQ(record.best_level, c.level) << c.text;
    EXPECT_EQ(record.best_mode, c.mode) << c.text;
  }
}

// The game itself would end with "File not found" or "Input past end of file".
TEST_F(RecordFile, MissingEmptyOrMalformedIsNoRecordYet) {
  const std::string bad_contents[] = {"", "  \r\n", " 5 \r\n", "level five\r\n", " 5 x\r\n"};
  for (const std::string& text : bad_contents) {
    put_file(text);
    Record record{9, 9};
    EXPECT_EQ(fatal_message_of([&] { record = read_record(); }), std::nullopt) << text;
    EXPECT_EQ(record.best_level, 0) << text;
    EXPECT_EQ(record.best_mode, 1) << text;
  }
  fs::remove("flumb.yah");
  Record record{9, 9};
  EXPECT_EQ(fatal_message_of([&] { record = read_record(); }), std::nullopt);
  EXPECT_EQ(record.best_level, 0);
  EXPECT_EQ(record.best_mode, 1);
  // The next record written is a good file again.
  write_record(Record{2, 3});
  EXPECT_EQ(read_record().best_level, 2);
  EXPECT_EQ(read_record().best_mode, 3);
}

// The page keeps the record's text elsewhere and asks of it what the file read would give.
TEST_F(RecordFile, ATextIsJudgedAsTheFileOfIt) {
  const std::string padded = " 9 " + std::string(4096 - 8, ' ') + " 1 \r\n";
  ASSERT_EQ(padded.size(), 4096u);
  struct Case {
    std::string text;
    std::optional<float> level;
  };
  const Case cases[] = {{" 7 \r\n 3 \r\n", 7},
                        {"7,3", 7},
                        {"", std::nullopt},
                        {"  \r\n", std::nullopt},
                        {" 5 \r\n", std::nullopt},
                        {"level five\r\n", std::nullopt},
                        {padded, 9},
                        {padded + " ", std::nullopt}};
  for (const Case& c : cases) {
    put_file(c.text);
    const std::optional<Record> judged = record_in_text(c.text);
    EXPECT_EQ(judged ? std::optional(judged->best_level) : std::nullopt, c.level) << c.text.size();
    EXPECT_EQ(read_record().best_level, c.level.value_or(0)) << c.text.size();
  }
}

}  // namespace
