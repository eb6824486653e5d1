// Files in a folder that is not trusted: inputs are opened only when they are
// regular files, without blocking on a FIFO or a device; outputs are written
// under a fresh name that no link can stand in for, then renamed into place.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A descriptor open for reading a regular file, or -1 and why not ("not a
// regular file", or the system's word).
struct InputFile {
  int fd = -1;
  std::string reason;
};
InputFile open_regular_file(const std::string& path);

// The whole of a regular file of at most limit bytes, or nullopt and why not.
std::optional<std::string> read_regular_file(const std::string& path, size_t limit,
                                             std::string& reason);

// The working folder, or "" when it cannot be told: getcwd's, which the page
// has without the file system library.
std::string current_folder();

// The folder a path names its file in ("." for a bare name), and the file's own name.
std::string folder_of(const std::string& path);
std::string base_of(const std::string& path);

// All of content to fd, through interruptions: 0, or errno (ENOSPC for a write
// that took nothing).
int write_all(int fd, std::string_view content);

enum class Existing { replace, keep };

// Writes content under a fresh name beside path (created exclusively, never
// through a link), forces it to disk and renames it to path. A replaced file
// keeps its mode; a link in path's place is replaced by a plain file. With
// Existing::keep a path already there is left alone. Returns 0, or the errno of
// the step that failed and the file it failed on; no temporary is left behind.
int write_file_into_place(const std::string& path, std::string_view content, Existing existing,
                          std::string& failed_on);
// The same, making the folders up to path first; false with a one-line error
// naming the file or folder.
bool write_file_in_new_folders(const std::string& path, std::string_view content, Existing existing,
                               std::string& error);

// A fresh file beside path, named path, ".tmp-" and six letters, created
// exclusively and never through a link: its descriptor open for writing, or -1
// (errno says why).
int create_temporary_beside(const std::string& path, int mode, std::string& temp);

// from renamed to to, unless something stands at to (then EEXIST). 0 or errno.
int rename_without_replacing(const std::string& from, const std::string& to);

// Removes the temporaries of path that a writer killed mid-write left behind.
// Only safe while the folder is locked.
void remove_leftover_temporaries(const std::string& path);

// Removes the temporaries of path that no writer holds a lock on (see
// begin_output): what runs killed mid-write left. Only safe while the folder
// is locked.
void remove_unheld_temporaries(const std::string& path);

// An exclusive lock on a folder, held against every other process that locks it,
// or -1 when the folder cannot be opened (then nothing is held).
int lock_folder(const std::string& folder);
void unlock_folder(int lock);
