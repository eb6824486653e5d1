// The one way an output reaches its file.
#include "platform/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The first error is kept: a failed close is noted only while error is still 0. fd becomes -1 even
// then, so a second call finds nothing to close.
void close_output(OutputFile& out, int& error) {
  if (out.fd < 0) return;
  if (::close(out.fd) != 0 && error == 0) error = errno;
  out.fd = -1;
}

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

bool begin_output(OutputFile& out, const std::string& path, std::string& why) {
  out = OutputFile{};
  why = output_path_problem(path);
  if (!why.empty()) return false;
  // A file replaced keeps its mode, as one written over would.
  struct stat old {};
  const bool replacing = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  out.fd = create_temporary_beside(path, 0666, out.temporary);
  if (out.fd < 0) {
    why = std::strerror(errno);
    out.temporary.clear();
    return false;
  }
  // fchmod ignores the umask, so the old permission bits arrive whole; 07777 drops the file type
  // from st_mode.
  if (replacing) ::fchmod(out.fd, old.st_mode & 07777);
  out.path = path;
  return true;
}

bool place_output(OutputFile& out, Existing existing, std::string& why) {
  // An output already in place has no temporary, so finish_output after place_output closes the
  // file and renames nothing.
  if (out.temporary.empty()) return true;
  const int error = existing == Existing::keep
                        ? rename_without_replacing(out.temporary, out.path)
                        : (std::rename(out.temporary.c_str(), out.path.c_str()) == 0 ? 0 : errno);
  if (error != 0) {
    why = std::strerror(error);
    abandon_output(out);
    return false;
  }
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
  out.temporary.clear();
}
