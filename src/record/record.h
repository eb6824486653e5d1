// The record file flumb.yah: the best level and the mode it was reached on.
#pragma once
#include <optional>
#include <string_view>

struct Record {
  float best_level = 0;
  float best_mode = 1;
};

// Reads flumb.yah afresh. A missing, empty, malformed or oversized file, or one
// that is no regular file, counts as no record yet (level 0 on mode 1), said
// once on stderr.
Record read_record();
// The record a file of this text holds, judged as read_record judges the file:
// nullopt where it would count as none.
std::optional<Record> record_in_text(std::string_view text);
// Rewrites flumb.yah as one line; the old content stays whole until the new is on disk.
void write_record(const Record& record);
// Holds every other copy of the game off the record until unlock_record, so that
// a read, a compare and a write between are one step.
void lock_record();
void unlock_record();
