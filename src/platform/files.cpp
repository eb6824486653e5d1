// File number 1 in its three forms: text read whole on open, text written to a
// temporary file that replaces the old one only when it is complete, raw bytes.
#include "platform/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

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

FileHandle& open_handle(int number, FileMode a, FileMode b) {
  auto it = open_files.find(number);
  if (it == open_files.end() || (it->second.mode != a && it->second.mode != b))
    fatal_error("Bad file mode");
  return it->second;
}

std::string temporary_name(const std::string& name) {
  return name + ".tmp";
}

// Writes the whole text under a temporary name, forces it to disk and renames it
// over the old file, so a crash leaves either the old record or the new one.
// Returns 0, or the errno of the step that failed and the file it failed on.
int replace_file(const std::string& name, const std::string& content, std::string& failed_on) {
  const std::string temp = temporary_name(name);
  failed_on = temp;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return errno;
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temp.c_str());
      return error;
    }
    done += static_cast<size_t>(n);
  }
  int error = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), name.c_str()) != 0) {
    error = errno;
    failed_on = name;
  }
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

// "Disk full" only when it is; anything else in the way (a directory of that
// name, a read-only place) is named with its file.
[[noreturn]] void report_write_failure(const std::string& name, int error) {
  if (error == ENOSPC || error == EDQUOT || error == EFBIG) fatal_error("Disk full");
  fatal_error("Cannot write " + name + " (" + std::strerror(error) + ")");
}

void close_handle(FileHandle& f) {
  if (f.bytes != nullptr) std::fclose(f.bytes);
  f.bytes = nullptr;
  if (f.mode != FileMode::write_text) return;
  std::string failed_on;
  if (const int error = replace_file(f.name, f.content, failed_on); error != 0)
    report_write_failure(failed_on, error);
}

}  // namespace

void reset_file_state() {
  for (auto& [number, f] : open_files)
    if (f.bytes != nullptr) std::fclose(f.bytes);
  open_files.clear();
}

std::optional<std::string> read_whole_file(std::string_view name) {
  note_platform_call();
  // A directory opens like a file and fails at the first read: that is no text either.
  std::FILE* in = std::fopen(std::string(name).c_str(), "rb");
  if (in == nullptr) return std::nullopt;
  std::string text;
  char piece[65536];
  size_t n = 0;
  while ((n = std::fread(piece, 1, sizeof piece, in)) > 0) text.append(piece, n);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return std::nullopt;
  return text;
}

void open_file(std::string_view name, int number, FileMode mode) {
  note_platform_call();
  if (open_files.count(number) != 0) fatal_error("File already open");
  FileHandle f;
  f.name = std::string(name);
  f.mode = mode;
  switch (mode) {
    case FileMode::read_text: {
      std::optional<std::string> text = read_whole_file(name);
      if (!text) fatal_error("File not found");
      f.content = std::move(*text);
      break;
    }
    case FileMode::write_text:
      break;
    case FileMode::raw_bytes:
      f.bytes = std::fopen(f.name.c_str(), "r+b");
      if (f.bytes == nullptr) f.bytes = std::fopen(f.name.c_str(), "w+b");
      if (f.bytes == nullptr) fatal_error("File not found");
      break;
    case FileMode::read_bytes:
      f.bytes = std::fopen(f.name.c_str(), "rb");
      if (f.bytes == nullptr) fatal_error("File not found");
      break;
  }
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

void close_all_files() {
  note_platform_call();
  while (!open_files.empty()) {
    FileHandle f = std::move(open_files.begin()->second);
    open_files.erase(open_files.begin());
    close_handle(f);
  }
}
