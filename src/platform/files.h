// Files in the current directory, always file number 1, and their two text forms.
#pragma once
#include <optional>
#include <string>
#include <string_view>

enum class FileMode {
  read_text,   // must exist
  write_text,  // replaces the file; the new content appears whole when it is closed
  raw_bytes,   // read and write bytes; a missing file is created empty
  read_bytes,  // read bytes only; a missing file is "File not found"
};

enum class FileEnding { zone_skip, line_end };

void open_file(std::string_view name, int number, FileMode mode);
// The file the program calls `name` is kept at `path` instead, for every open
// and read of it (a sprite sheet found in another folder, a replay's private
// copy of the record).
void keep_file_at(std::string_view name, std::string path);
// The next number of a text file, in the free form: spaces skipped, ended by a
// space, comma or line end.
float read_number();
// format_number(value), a space, then the ending.
void write_number(float value, FileEnding ending);
// The next n bytes of a raw file, fewer at its end (which sets the end-of-file flag).
std::string read_bytes(int n);
bool at_end_of_file();
void close_file();
void close_all_files();

constexpr size_t largest_text_file = 16u << 20;

// The whole content of a regular file of at most limit bytes, or nullopt (and
// why, when asked) when it is missing, something else or larger. For the few
// places that handle a missing file gently (the record).
std::optional<std::string> read_whole_file(std::string_view name, size_t limit = largest_text_file,
                                           std::string* reason = nullptr);

// Holds every other copy of the program off the current folder's files until
// unlock_files, so that what is read and written between is one step. Without
// a folder to lock it holds nothing, and the files work as before.
void lock_files();
void unlock_files();

// For a backend whose files are kept elsewhere as well (the page keeps the
// record in the browser's storage): told when the lock is taken, to bring the
// files up to date and hold off the other copies there, and when it is let go.
struct FileLockHooks {
  void (*taken)() = nullptr;
  void (*released)() = nullptr;
};
void set_file_lock_hooks(FileLockHooks hooks);

// The free number form over a text: what read_number does, without failing.
// Returns nullopt where no character is left for a number to begin.
struct NumberReader {
  std::string_view text;
  size_t position = 0;
  std::optional<float> next();
  // True when the field just read was a plain decimal number (or empty).
  bool last_was_plain = true;
};
