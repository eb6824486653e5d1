// File number 1 in its three forms: text read whole on open, text written to a
// temporary file that replaces the old one only when it is complete, raw bytes.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/file_safety.h"
#include "platform/internal.h"
#include "platform/program.h"
#include "platform/text.h"

namespace {

struct FileHandle {
  std::string name;
  FileMode mode = FileMode::read_text;
  std::FILE* bytes = nullptr;  // raw modes
  NumberReader reader;         // read_text
  std::string content;         // read_text: the file; write_text: what is written so far
  int output_column = 0;       // write_text: characters since the last carriage return
  bool end_of_file = false;    // raw modes
};

std::map<int, FileHandle> open_files;
std::string opening;  // the name being opened, until the open succeeds

// A sheet is some kilobytes; a few megabytes is already no sheet.
constexpr uint64_t largest_byte_file = 16u << 20;

FileHandle& open_handle(int number, FileMode a, FileMode b) {
  auto it = open_files.find(number);
  if (it == open_files.end() || (it->second.mode != a && it->second.mode != b))
    fatal_error("Bad file mode");
  return it->second;
}

int folder_lock = -1;  // held by lock_files
bool files_locked = false;
FileLockHooks lock_hooks;

void release_files() {
  if (!files_locked) return;
  files_locked = false;
  unlock_folder(folder_lock);
  folder_lock = -1;
  if (lock_hooks.released != nullptr) lock_hooks.released();
}

std::map<std::string, std::string, std::less<>> file_places;  // set by keep_file_at

std::string place_of(std::string_view name) {
  const auto it = file_places.find(name);
  return it != file_places.end() ? it->second : std::string(name);
}

// "Disk full" only when it is; anything else in the way (a directory of that
// name, a read-only place) is named with its file.
[[noreturn]] void report_write_failure(const std::string& name, int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) fatal_error("Disk full");
  fatal_error("Cannot write " + name + " (" + std::strerror(error) + ")");
}

// Only a regular file no larger than a sheet can be: a FIFO or a device would
// block or never end.
std::FILE* open_byte_input(const std::string& name) {
  const InputFile in = open_regular_file(name);
  if (in.fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(in.fd, &st) != 0 || static_cast<uint64_t>(st.st_size) > largest_byte_file) {
    ::close(in.fd);
    return nullptr;
  }
  std::FILE* file = ::fdopen(in.fd, "rb");
  if (file == nullptr) ::close(in.fd);
  return file;
}

// A missing file is created empty, never through a link in its place.
std::FILE* open_raw_file(const std::string& name) {
  int fd = ::open(name.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT)
    fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > largest_byte_file) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = ::fdopen(fd, "r+b");
  if (file == nullptr) ::close(fd);
  return file;
}

void close_handle(FileHandle& f) {
  if (f.bytes != nullptr) std::fclose(f.bytes);
  f.bytes = nullptr;
  if (f.mode != FileMode::write_text) return;
  // Under the lock no other copy is mid-write: what a killed one left can go.
  if (folder_lock >= 0) remove_leftover_temporaries(f.name);
  std::string failed_on;
  if (const int error = write_file_into_place(f.name, f.content, Existing::replace, failed_on);
      error != 0)
    report_write_failure(failed_on, error);
}

}  // namespace

void reset_file_state() {
  for (auto& [number, f] : open_files)
    if (f.bytes != nullptr) std::fclose(f.bytes);
  open_files.clear();
  opening.clear();
  release_files();  // a run that ends inside the record update lets go of the folder
}

std::optional<std::string> read_whole_file(std::string_view name, size_t limit,
                                           std::string* reason) {
  note_platform_call();
  std::string why;
  std::optional<std::string> text = read_regular_file(place_of(name), limit, why);
  if (reason != nullptr) *reason = why;
  return text;
}

void keep_file_at(std::string_view name, std::string path) {
  file_places.insert_or_assign(std::string(name), std::move(path));
}

void lock_files() {
  note_platform_call();
  if (files_locked) return;
  files_locked = true;
  folder_lock = lock_folder(".");
  if (lock_hooks.taken != nullptr) lock_hooks.taken();
}

void unlock_files() {
  note_platform_call();
  release_files();
}

void set_file_lock_hooks(FileLockHooks hooks) {
  lock_hooks = hooks;
}

void open_file(std::string_view name, int number, FileMode mode) {
  note_platform_call();
  if (open_files.count(number) != 0) fatal_error("File already open");
  FileHandle f;
  f.name = place_of(name);
  f.mode = mode;
  opening = f.name;
  switch (mode) {
    case FileMode::read_text: {
      std::optional<std::string> text = read_whole_file(name, largest_text_file);
      if (!text) fatal_error("File not found");
      f.content = std::move(*text);
      break;
    }
    case FileMode::write_text:
      break;
    case FileMode::raw_bytes:
      f.bytes = open_raw_file(f.name);
      if (f.bytes == nullptr) fatal_error("File not found");
      break;
    case FileMode::read_bytes:
      f.bytes = open_byte_input(f.name);
      if (f.bytes == nullptr) fatal_error("File not found");
      break;
  }
  opening.clear();
  auto [it, inserted] = open_files.emplace(number, std::move(f));
  if (it->second.mode == FileMode::read_text) it->second.reader = NumberReader{it->second.content};
}

float read_number() {
  note_platform_call();
  FileHandle& f = open_handle(1, FileMode::read_text, FileMode::read_text);
  std::optional<float> value = f.reader.next();
  if (!value) fatal_error("Input past end of file");
  return *value;
}

void write_number(float value, FileEnding ending) {
  note_platform_call();
  FileHandle& f = open_handle(1, FileMode::write_text, FileMode::write_text);
  const std::string item = format_number(value) + " ";
  f.content += item;
  f.output_column += static_cast<int>(item.size());
  if (ending == FileEnding::zone_skip) {
    const int spaces = 14 - f.output_column % 14;
    f.content.append(static_cast<size_t>(spaces), ' ');
    f.output_column += spaces;
  } else {
    f.content += "\r\n";
    f.output_column = 0;
  }
}

std::string read_bytes(int n) {
  note_platform_call();
  FileHandle& f = open_handle(1, FileMode::raw_bytes, FileMode::read_bytes);
  if (n < 0) fatal_error("Illegal function call");
  // In pieces, so that a count from a broken file costs no more memory than the file has.
  std::string bytes;
  char piece[65536];
  size_t wanted = static_cast<size_t>(n);
  while (wanted > 0) {
    const size_t asked = std::min(wanted, sizeof piece);
    const size_t got = std::fread(piece, 1, asked, f.bytes);
    bytes.append(piece, got);
    wanted -= got;
    if (got < asked) break;
  }
  if (wanted > 0) f.end_of_file = true;
  return bytes;
}

bool at_end_of_file() {
  note_platform_call();
  return open_handle(1, FileMode::raw_bytes, FileMode::read_bytes).end_of_file;
}

void close_file() {
  note_platform_call();
  auto it = open_files.find(1);
  if (it == open_files.end()) return;
  FileHandle f = std::move(it->second);
  open_files.erase(it);
  close_handle(f);
}

std::string file_in_question() {
  const std::string& name =
      !opening.empty() ? opening : (open_files.empty() ? opening : open_files.begin()->second.name);
  if (name.empty()) return {};
  std::string folder = current_folder();
  if (folder.empty()) return name;
  const char* home = std::getenv("HOME");
  const std::string h = home != nullptr ? home : "";
  if (h.size() > 1 && folder.compare(0, h.size(), h) == 0 &&
      (folder.size() == h.size() || folder[h.size()] == '/'))
    folder = "~" + folder.substr(h.size());
  return name + " in " + folder;
}

void close_all_files() {
  note_platform_call();
  while (!open_files.empty()) {
    FileHandle f = std::move(open_files.begin()->second);
    open_files.erase(open_files.begin());
    close_handle(f);
  }
}
