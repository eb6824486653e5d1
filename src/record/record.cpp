// The record file flumb.yah: one line, the best level and its mode in the number
// form, the second number at the next print zone.
#include "record/record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace {

constexpr const char* record_name = "flumb.yah";
// The record is one short line; anything much longer is not one.
constexpr size_t largest_record = 4096;

// The first bad record of a run is worth a word; every menu opening rereads it.
bool told_no_record = false;

bool is_blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::optional<Record> parse_record(std::string_view text) {
  NumberReader reader{text};
  const std::optional<float> level = reader.next();
  if (!level || !reader.last_was_plain) return std::nullopt;
  const std::optional<float> mode = reader.next();
  if (!mode || !reader.last_was_plain) return std::nullopt;
  return Record{*level, *mode};
}

Record no_record_yet(const char* why) {
  if (!told_no_record) {
    told_no_record = true;
    std::fprintf(stderr, "flumberdash: no record yet in %s (%s); starting from level 0\n",
                 record_name, why);
  }
  return Record{};
}

}  // namespace

std::optional<Record> record_in_text(std::string_view text) {
  if (text.size() > largest_record || is_blank(text)) return std::nullopt;
  return parse_record(text);
}

// A missing or broken file would end the game with "File not found" or "Input
// past end of file"; it is only a record, so it counts as none yet.
Record read_record() {
  std::string reason;
  const std::optional<std::string> text = read_whole_file(record_name, largest_record, &reason);
  if (!text) return no_record_yet(reason == std::strerror(ENOENT) ? "missing" : reason.c_str());
  if (is_blank(*text)) return no_record_yet("empty");
  const std::optional<Record> record = record_in_text(*text);
  if (!record) return no_record_yet("malformed");
  return *record;
}

void write_record(const Record& record) {
  open_file(record_name, 1, FileMode::write_text);
  write_number(record.best_level, FileEnding::zone_skip);
  write_number(record.best_mode, FileEnding::line_end);
  close_file();
}

void lock_record() {
  lock_files();
}

void unlock_record() {
  unlock_files();
}
