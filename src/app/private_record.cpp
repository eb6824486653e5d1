/*
 * Gives a replay its own copy of the record in a new temporary folder, which is removed with the
 * object. make has to succeed before put_back does anything; put_back then returns the copy to its
 * first state.
 */
#include "app/private_record.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>

#include "platform/file_safety.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* record_name = "flumb.yah";
}  // namespace

PrivateRecord::~PrivateRecord() {
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

bool PrivateRecord::make(std::string& error, const fs::path& from) {
  std::error_code e;
  std::string pattern = (fs::temp_directory_path(e) / "flumberdash-replay-XXXXXX").string();
  // mkdtemp writes the folder's final name over the X characters in pattern itself.
  if (e || ::mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a private folder for the replay's record: " +
            std::string(std::strerror(e ? e.value() : errno));
    return false;
  }
  // Set before the copying, so the destructor removes the folder even if a later step fails.
  folder_ = pattern;
  const fs::path copy = folder_ / record_name;
  if (fs::is_regular_file(from, e)) fs::copy_file(from, copy, e);
  if (e) {
    error = "cannot copy the record for the replay: " + e.message();
    return false;
  }
  keep_file_at(record_name, copy.string());
  copy_ = copy;
  std::error_code ignored;
  std::string reason;
  original_ =
      fs::exists(copy, ignored) ? read_regular_file(copy, largest_text_file, reason) : std::nullopt;
  return true;
}

void PrivateRecord::put_back() const {
  if (copy_.empty()) return;
  std::error_code ignored;
  std::string failed_on;
  // There was no record at the start, so one written during the replay is deleted.
  if (!original_)
    fs::remove(copy_, ignored);
  else
    write_file_into_place(copy_.string(), *original_, Existing::replace, failed_on);
}
