// The window module is taken from one place, fixed by where the program
// stands, and only when no other user can have changed it; what is no module
// of this build is one line and status 1, never a signal.
#include <dlfcn.h>
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// The build leaves the module beside the program. The tests only copy from here and damage the
// copies.
const fs::path built_module = fs::path(FLUMB_BINARY).parent_path() / "flumberdash-window.so";

// A library of this machine that is no window module: giflib, which the test links.
fs::path another_library() {
  // dladdr names the file an address was loaded from, so the library is found wherever this
  // machine keeps it. If that fails the path is empty, and copying from it throws in the case that
  // needs it.
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&GifErrorString), &info) == 0) return {};
  return fs::canonical(info.dli_fname);
}

}  // namespace

TEST(WindowModule, OnlyTheModuleOfThisBuildInItsOwnPlaceIsLoaded) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas cannot capture; they reach built_module because it
    // stands at namespace scope.
    void (*put)(const fs::path& lib);  // lib: where the copied program looks
    std::string says;
  };
  // Every case ends with status 1, so the message alone tells them apart. The first is the
  // control: "no display" shows that an untouched module gets past the checks that refuse the
  // others.
  const Case cases[] = {
      {"the module",
       [](const fs::path& lib) { fs::copy_file(built_module, lib / "flumberdash-window.so"); },
       "no display"},
      {"cut in half",
       [](const fs::path& lib) {
         fs::copy_file(built_module, lib / "flumberdash-window.so");
         fs::resize_file(lib / "flumberdash-window.so", fs::file_size(built_module) / 2);
       },
       "is not used: cut short"},
      {"cut to its header",
       [](const fs::path& lib) {
         fs::copy_file(built_module, lib / "flumberdash-window.so");
         // 64 bytes is the size of a 64-bit ELF header, so the file still begins as a library but
         // has nothing after it.
         fs::resize_file(lib / "flumberdash-window.so", 64);
       },
       "is not used: cut short"},
      {"no library",
       [](const fs::path& lib) { std::ofstream(lib / "flumberdash-window.so") << "hello\n"; },
       "is not used: not a library"},
      {"another library",
       [](const fs::path& lib) { fs::copy_file(another_library(), lib / "flumberdash-window.so"); },
       "is not used: not the window module of this build"},
      {"writable by others",
       [](const fs::path& lib) {
         fs::copy_file(built_module, lib / "flumberdash-window.so");
         // Adds one bit to the mode the copy already has, so nothing else about the file differs
         // from the first case.
         fs::permissions(lib / "flumberdash-window.so", fs::perms::others_write,
                         fs::perm_options::add);
       },
       "is not used: it can be written by another user"},
      {"in a folder writable by others",
       [](const fs::path& lib) {
         fs::copy_file(built_module, lib / "flumberdash-window.so");
         // Only the folder is opened up; the module in it keeps its own mode, so the refusal must
         // come from the folder.
         fs::permissions(lib, fs::perms::all);
       },
       "is not used: its folder can be written by another user"},
      {"beside the program, which is not the build folder's",
       [](const fs::path& lib) {
         // Two levels up from lib/flumberdash is the scratch folder, so this lands in its bin, and
         // the place where the program looks stays empty.
         fs::copy_file(built_module, lib.parent_path().parent_path() / "bin/flumberdash-window.so");
       },
       "the window module flumberdash-window.so is not installed"},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so no module or mode is left over from the one before.
    ScratchDir dir(false);
    fs::create_directories(dir / "bin");
    fs::create_directories(dir / "lib/flumberdash");
    // The program is copied too, because it looks for the module from where it stands; run from
    // the build folder it would have the real module beside it.
    fs::copy_file(FLUMB_BINARY, dir / "bin/flumberdash");
    c.put(dir / "lib/flumberdash");
    const fs::path out = dir / "out.txt", err = dir / "err.txt";
    // With the display variables emptied, even the good module has nowhere to open a window and
    // the program ends by itself.
    Process program({(dir / "bin/flumberdash").string(), "--no-config"}, dir.path(),
                    environment_with({{"DISPLAY", ""},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"SDL_VIDEODRIVER", ""},
                                      {"XDG_RUNTIME_DIR", ""}}),
                    out, err);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait(std::chrono::seconds(30)), 1) << c.what;
    const std::string said = dir.read("err.txt");
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    // The first newline must be the last character, which allows exactly one line. Empty output
    // would also pass here, since both sides become npos, but the check above has already failed
    // it.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << c.what << ": one line";
  }
}

// A module another user owns is refused as one they could change (only root
// can give a file away).
TEST(WindowModule, AModuleAnotherUserOwnsIsRefused) {
  ScratchDir dir(false);
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "lib/flumberdash");
  fs::copy_file(FLUMB_BINARY, dir / "bin/flumberdash");
  const fs::path module = dir / "lib/flumberdash/flumberdash-window.so";
  fs::copy_file(built_module, module);
  // The copy is otherwise as good as the first case above, so its owner is the only ground for
  // refusal. Without the right to change the owner there is nothing to test, and the test is
  // skipped, not failed.
  if (::chown(module.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "only root can give a file away";
  Process program({(dir / "bin/flumberdash").string(), "--no-config"}, dir.path(),
                  environment_with({{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}), dir / "out.txt",
                  dir / "err.txt");
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(std::chrono::seconds(30)), 1);
  EXPECT_NE(dir.read("err.txt").find("is not used: it can be written by another user"),
            std::string::npos)
      << dir.read("err.txt");
}
