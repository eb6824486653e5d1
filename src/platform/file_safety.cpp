// Opening and replacing files without trusting what stands in the folder.
#include "platform/file_safety.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

// Temporaries are the file's name, ".tmp-" and six letters or digits.
constexpr std::string_view temporary_mark = ".tmp-";
constexpr size_t temporary_letters = 6;
// Holds 62 characters plus the terminating null, which is why the picking code divides by sizeof
// letters - 1.
constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string fresh_temporary_name(const std::string& path) {
  unsigned char random[temporary_letters];
  if (::getentropy(random, sizeof random) != 0) {
    // Only uniqueness matters, and O_EXCL is what ensures it.
    static unsigned counter = 0;
    // The counter changes the seed on each call, so a retry after a name clash gets a different
    // name even within one process. The shifts below run from 0 to 25, taking six overlapping
    // bytes from the 32 bits.
    const unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u + ++counter;
    for (size_t i = 0; i < sizeof random; ++i)
      random[i] = static_cast<unsigned char>(seed >> i * 5);
  }
  std::string name = path;
  name += temporary_mark;
  for (unsigned char r : random) name += letters[r % (sizeof letters - 1)];
  return name;
}

bool is_temporary_of(std::string_view entry, std::string_view base) {
  // This length test must come first: it keeps the substr positions below within the entry. For
  // the base "a.spr" only an entry of 5 + 5 + 6 = 16 characters goes on.
  if (entry.size() != base.size() + temporary_mark.size() + temporary_letters) return false;
  if (entry.substr(0, base.size()) != base) return false;
  if (entry.substr(base.size(), temporary_mark.size()) != temporary_mark) return false;
  for (char c : entry.substr(base.size() + temporary_mark.size()))
    if (std::strchr(letters, c) == nullptr) return false;
  return true;
}

}  // namespace

std::string current_folder() {
  // With a null buffer getcwd allocates the result itself, so it is freed here once copied; free
  // accepts the null of a failed call.
  char* folder = ::getcwd(nullptr, 0);
  std::string name = folder != nullptr ? folder : "";
  std::free(folder);
  return name;
}

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the part before the slash is empty, which would not name the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int write_all(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing sets no errno, and retrying it could loop forever, so it ends as
    // a full disk.
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

int rename_without_replacing(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Only these two errors mean that the flag is unsupported and lead on to the link. Others,
  // EEXIST among them, are the answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without the flag: a hard link is just as exclusive.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  // An occupied name ends here as EEXIST; the errors let through say that links cannot be made
  // here.
  if (errno != EMLINK && errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // Nor hard links (the page's file system, which only this program writes):
  // a look before the rename is all there is.
  struct stat st {};
  // lstat does not follow links, so even a dangling link at the target counts as something
  // standing there.
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

namespace {

// The rename itself lasts through a crash only once the folder's entry is on disk. This is best
// effort: a failure is not reported, as the file is already in place.
void sync_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

InputFile open_regular_file(const std::string& path) {
  InputFile in;
  // O_NONBLOCK keeps the open from waiting on a FIFO without a writer. The type is then checked on
  // the descriptor, not the path, so the file checked is the file read. The flag is cleared again
  // before the descriptor is handed out.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    in.reason = std::strerror(errno);
    return in;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    in.reason = S_ISDIR(st.st_mode) ? "a folder, not a file" : "not a regular file";
    ::close(fd);
    return in;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  in.fd = fd;
  return in;
}

std::optional<std::string> read_regular_file(const std::string& path, size_t limit,
                                             std::string& reason) {
  const InputFile in = open_regular_file(path);
  if (in.fd < 0) {
    reason = in.reason;
    return std::nullopt;
  }
  std::string text;
  char piece[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, piece, sizeof piece);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) reason = std::strerror(errno);
    if (n <= 0) break;
    // Checked before appending, so text never grows past limit: with limit 10 and 8 bytes held, a
    // piece of 3 is refused, while a piece of 2 fits exactly.
    if (text.size() + static_cast<size_t>(n) > limit) {
      reason = "too large";
      break;
    }
    text.append(piece, static_cast<size_t>(n));
  }
  ::close(in.fd);
  // The reason doubles as the failure flag, so callers must pass it in empty. Text read before an
  // error is dropped, never returned in part.
  if (!reason.empty()) return std::nullopt;
  return text;
}

int create_temporary_beside(const std::string& path, int mode, std::string& temp) {
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = fresh_temporary_name(path);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a name already taken is worth another try; with any other error a new name would not
    // help, and errno is left for the caller.
    if (fd < 0 && errno != EEXIST) break;
  }
  return fd;
}

int write_file_into_place(const std::string& path, std::string_view content, Existing existing,
                          std::string& failed_on) {
  struct stat old {};
  // lstat again, so a link at path does not pass on the mode of the file it points to; the new
  // file then keeps the mode it was created with.
  const bool keep_mode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::string temp;
  const int fd = create_temporary_beside(path, 0644, temp);
  failed_on = path;
  if (fd < 0) return errno;
  failed_on = temp;
  // From here error holds the first failure, and later steps are skipped once it is set, except
  // the close, which must run in any case.
  int error = write_all(fd, content);
  if (error == 0 && keep_mode && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  // The data must reach the disk before the rename, or a crash could leave path naming an
  // incomplete file.
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    failed_on = path;
    if (existing == Existing::keep) {
      error = rename_without_replacing(temp, path);
      // With Existing::keep, a file already at path is the wanted outcome, so the temporary goes
      // and the call reports success.
      if (error == EEXIST) {
        ::unlink(temp.c_str());
        return 0;
      }
    } else if (std::rename(temp.c_str(), path.c_str()) != 0) {
      error = errno;
    }
  }
  if (error != 0) ::unlink(temp.c_str());
  if (error == 0) sync_folder(folder_of(path));
  return error;
}

void remove_leftover_temporaries(const std::string& path) {
  const std::string folder = folder_of(path);
  const std::string base = base_of(path);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    // Removal goes through the open folder's descriptor, so the name is looked up in the folder
    // being listed even if its path changes meanwhile.
    if (is_temporary_of(entry->d_name, base)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

void remove_unheld_temporaries(const std::string& path) {
  const std::string base = base_of(path);
  DIR* dir = ::opendir(folder_of(path).c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!is_temporary_of(entry->d_name, base)) continue;
    const int fd =
        ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Getting the lock without waiting shows that no writer holds the file. It is removed while
    // still locked, and the close then drops the lock.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlinkat(::dirfd(dir), entry->d_name, 0);
    ::close(fd);
  }
  ::closedir(dir);
}

int lock_folder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  // Waits as long as another process holds the folder; a signal only restarts the wait.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return -1;
  }
  // The open descriptor is the lock: it must stay open while the folder is in use, and closing it
  // lets go.
  return fd;
}

void unlock_folder(int lock) {
  if (lock >= 0) ::close(lock);
}

bool write_file_in_new_folders(const std::string& path, std::string_view content, Existing existing,
                               std::string& error) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code e;
  // A bare file name has an empty parent and needs no folder made; e then stays clear and the test
  // below passes.
  if (!folder.empty()) std::filesystem::create_directories(folder, e);
  if (e) {
    error = "cannot create " + folder.string() + ": " + e.message();
    return false;
  }
  std::string failed_on;
  const int failure = write_file_into_place(path, content, existing, failed_on);
  if (failure != 0) {
    error = "cannot write " + failed_on + ": " + std::strerror(failure);
    return false;
  }
  return true;
}
