#include "app/window_module.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#ifndef FLUMB_WINDOW_MODULE
#define FLUMB_WINDOW_MODULE "flumberdash-window.so"
#endif
#ifndef FLUMB_WINDOW_MODULE_DIR
#define FLUMB_WINDOW_MODULE_DIR "../lib/flumberdash"
#endif
#ifndef FLUMB_BUILD_ID
#define FLUMB_BUILD_ID ""
#endif
#ifndef FLUMB_BUILD_FOLDER
#define FLUMB_BUILD_FOLDER ""
#endif

namespace fs = std::filesystem;

namespace {

void* window_module = nullptr;

// One place, fixed by where the program stands: in the build folder beside
// it, installed in the library folder as seen from the program's own. Never
// both, so no folder but the one meant can offer a module.
std::optional<fs::path> module_place() {
  std::error_code e;
  const fs::path program = fs::read_symlink("/proc/self/exe", e);
  if (e) return std::nullopt;
  const fs::path dir = program.parent_path();
  const fs::path build = fs::weakly_canonical(FLUMB_BUILD_FOLDER, e);
  if (!e && !build.empty() && dir == build) return dir / FLUMB_WINDOW_MODULE;
  return (dir / FLUMB_WINDOW_MODULE_DIR / FLUMB_WINDOW_MODULE).lexically_normal();
}

// Only the user running the program, or root, may have put it there or be
// able to change it.
bool writable_by_others(const struct stat& st) {
  return (st.st_uid != ::geteuid() && st.st_uid != 0) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// A library the loader would map past the end of the file faults on first
// touch: every part it maps must be in the file, and it must be a shared
// library for this machine.
std::string elf_problem(int fd, off_t size) {
  ElfW(Ehdr) header{};
  if (::pread(fd, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
      std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
    return "not a library";
  const bool this_machine =
      header.e_ident[EI_CLASS] == (sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32) &&
      header.e_ident[EI_DATA] ==
          (__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB);
  if (!this_machine || header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)))
    return "not a library for this machine";
  const auto fits = [&](uint64_t offset, uint64_t length) {
    return offset <= static_cast<uint64_t>(size) && length <= static_cast<uint64_t>(size) - offset;
  };
  if (!fits(header.e_phoff, uint64_t{header.e_phnum} * sizeof(ElfW(Phdr)))) return "cut short";
  std::vector<ElfW(Phdr)> parts(header.e_phnum);
  const auto length = static_cast<ssize_t>(parts.size() * sizeof(ElfW(Phdr)));
  if (::pread(fd, parts.data(), static_cast<size_t>(length), static_cast<off_t>(header.e_phoff)) !=
      length)
    return "cut short";
  for (const ElfW(Phdr) & part : parts)
    if (part.p_type != PT_NULL && !fits(part.p_offset, part.p_filesz)) return "cut short";
  if (!fits(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize)) return "cut short";
  return "";
}

// Why the module at place may not be loaded, or "" when it may.
std::string module_problem(const fs::path& place) {
  const int fd = ::open(place.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  struct stat st {};
  std::string problem;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    problem = "not a regular file";
  else if (writable_by_others(st))
    problem = "it can be written by another user";
  else
    problem = elf_problem(fd, st.st_size);
  ::close(fd);
  struct stat folder {};
  if (problem.empty() &&
      (::stat(place.parent_path().c_str(), &folder) != 0 || writable_by_others(folder)))
    problem = "its folder can be written by another user";
  return problem;
}

template <typename Entry>
Entry find_entry(const char* name) {
  return reinterpret_cast<Entry>(dlsym(window_module, name));
}

bool load_module(std::string& error) {
  if (window_module != nullptr) return true;
  const std::optional<fs::path> found = module_place();
  std::error_code e;
  if (!found || !fs::exists(*found, e)) {
    error = "cannot open a window: the window module " FLUMB_WINDOW_MODULE
            " is not installed (looked in " +
            (found ? found->parent_path().string() : std::string("no folder")) +
            "); use --headless to run without one";
    return false;
  }
  const fs::path place = fs::canonical(*found, e);
  const std::string problem = e ? e.message() : module_problem(place);
  const auto refuse = [&](const std::string& why) {
    error = "cannot open a window: the window module " + place.string() + " is not used: " + why +
            "; use --headless to run without a window";
    return false;
  };
  if (!problem.empty()) return refuse(problem);
  window_module = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (window_module == nullptr) {
    const char* why = dlerror();
    return refuse(why != nullptr ? why : "it cannot be loaded");
  }
  const char* build = find_entry<const char*>("flumb_window_build");
  if (build == nullptr || std::string_view(build) != FLUMB_BUILD_ID) {
    dlclose(window_module);
    window_module = nullptr;
    return refuse("not the window module of this build; reinstall the game");
  }
  return true;
}

}  // namespace

std::unique_ptr<Backend> open_window_from_module(const WindowOptions& options, std::string& error) {
  if (!load_module(error)) return nullptr;
  const auto open = find_entry<decltype(&flumb_open_window)>("flumb_open_window");
  if (open == nullptr) {
    error = "the window module has no flumb_open_window; reinstall the game";
    return nullptr;
  }
  return std::unique_ptr<Backend>(open(options, error));
}

// SDL talks to the session bus through libdbus, whose global state lives to
// the end of the process by design; LeakSanitizer (in the sanitizer build) is
// told so, and the program's own leaks are still reported. (Here, in the
// program, since the sanitizer looks for these before any module is loaded.)
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
