// The one way an output reaches its file.
#include "platform/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The temporaries being written, for a signal handler to remove: plain
// memory, as nothing else may be touched there.
struct Unfinished {
  std::array<char, PATH_MAX> path{};
  volatile std::sig_atomic_t live = 0;
};
std::array<Unfinished, 16> unfinished;
constexpr std::array<int, 3> stopping_signals{SIGTERM, SIGHUP, SIGINT};

void watch_unfinished(const std::string& temporary) {
  if (temporary.size() >= PATH_MAX) return;
  for (Unfinished& u : unfinished) {
    if (u.live != 0) continue;
    std::memcpy(u.path.data(), temporary.c_str(), temporary.size() + 1);
    u.live = 1;
    return;
  }
}

void forget_unfinished(const std::string& temporary) {
  for (Unfinished& u : unfinished)
    if (u.live != 0 && temporary == u.path.data()) u.live = 0;
}

extern "C" void remove_unfinished(int sig) {
  for (Unfinished& u : unfinished)
    if (u.live != 0) ::unlink(u.path.data());
  // The handler was reset: the signal ends the program as it would have.
  ::raise(sig);
}

// The temporary is locked while it is written: one that no writer holds any
// more is what a dead run left.
int hold_temporary(const std::string& temporary) {
  const int fd = ::open(temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) ::flock(fd, LOCK_EX | LOCK_NB);
  return fd;
}

void let_go(OutputFile& out) {
  forget_unfinished(out.temporary);
  if (out.lock >= 0) ::close(out.lock);
  out.lock = -1;
}

// The first error is kept: a failed close is noted only while error is still 0. fd becomes -1 even
// then, so a second call finds nothing to close.
void close_output(OutputFile& out, int& error) {
  if (out.fd < 0) return;
  if (::close(out.fd) != 0 && error == 0) error = errno;
  out.fd = -1;
}

// The temporary made as a native run makes it: under the folder's lock no
// other run is between making its temporary and locking it, so what no writer
// holds is what a dead run left; a signal in between would leave a temporary
// no handler knows of.
int create_guarded_temporary(const std::string& path, OutputFile& out) {
  const int folder = lock_folder(folder_of(path));
  if (folder >= 0) remove_unheld_temporaries(path);
  sigset_t stops, before;
  sigemptyset(&stops);
  for (const int sig : stopping_signals) sigaddset(&stops, sig);
  ::sigprocmask(SIG_BLOCK, &stops, &before);
  out.fd = create_temporary_beside(path, 0666, out.temporary);
  const int error = errno;
  if (out.fd >= 0) {
    out.lock = hold_temporary(out.temporary);
    watch_unfinished(out.temporary);
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  unlock_folder(folder);
  return error;
}

// The page's files are in memory, and no run of it is killed half-way.
int create_plain_temporary(const std::string& path, OutputFile& out) {
  out.fd = create_temporary_beside(path, 0666, out.temporary);
  return errno;
}

int (*create_output_temporary)(const std::string& path, OutputFile& out) = create_plain_temporary;

}  // namespace

std::string output_path_problem(const std::string& path) {
  if (path.empty()) return "no file name";
  const std::string base = base_of(path);
  struct stat st {};
  if (base.empty() || base == "." || base == ".." ||
      (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)))
    return "a folder, not a file";
  // lstat looks at a link itself, so even a dangling link passes, or one to a folder; the rename
  // replaces the link and leaves its target.
  if (::lstat(path.c_str(), &st) == 0)
    return S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) ? "" : "not a regular file";
  const std::string folder = folder_of(path);
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "no folder '" + folder + "'";
  return "";
}

void guard_outputs() {
  create_output_temporary = create_guarded_temporary;
}

bool begin_output(OutputFile& out, const std::string& path, std::string& why) {
  out = OutputFile{};
  why = output_path_problem(path);
  if (!why.empty()) return false;
  // A file replaced keeps its mode, as one written over would.
  struct stat old {};
  const bool replacing = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  const int error = create_output_temporary(path, out);
  if (out.fd < 0) {
    why = std::strerror(error);
    out.temporary.clear();
    return false;
  }
  if (replacing) ::fchmod(out.fd, old.st_mode & 07777);
  out.path = path;
  return true;
}

bool place_output(OutputFile& out, Existing existing, std::string& why) {
  if (out.temporary.empty()) return true;
  const int error = existing == Existing::keep
                        ? rename_without_replacing(out.temporary, out.path)
                        : (std::rename(out.temporary.c_str(), out.path.c_str()) == 0 ? 0 : errno);
  if (error != 0) {
    why = std::strerror(error);
    abandon_output(out);
    return false;
  }
  let_go(out);
  out.temporary.clear();
  return true;
}

std::FILE* open_output_in_place(const std::string& path, const char* mode, std::string& why) {
  OutputFile out;
  if (!begin_output(out, path, why)) return nullptr;
  std::FILE* file = ::fdopen(out.fd, mode);
  if (file == nullptr) {
    why = std::strerror(errno);
    abandon_output(out);
    return nullptr;
  }
  // Must come before place_output: on failure that calls abandon_output, which would close the
  // descriptor, and fclose would then close it again.
  out.fd = -1;  // the stream's now
  if (!place_output(out, Existing::replace, why)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

bool finish_output(OutputFile& out, Existing existing, std::string& why) {
  int error = 0;
  // A write error may surface only at close, so closing comes before the rename, and a failure
  // keeps the incomplete temporary off the path.
  close_output(out, error);
  if (error != 0) {
    why = std::strerror(error);
    abandon_output(out);
    return false;
  }
  return place_output(out, existing, why);
}

void abandon_output(OutputFile& out) {
  int ignored = 0;
  close_output(out, ignored);
  if (!out.temporary.empty()) ::unlink(out.temporary.c_str());
  let_go(out);
  out.temporary.clear();
}

void abandon_outputs_on_signals() {
  struct sigaction action {};
  action.sa_handler = remove_unfinished;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (const int sig : stopping_signals) ::sigaction(sig, &action, nullptr);
}
