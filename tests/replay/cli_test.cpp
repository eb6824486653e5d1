// The command line and key scripts are outside input: a one-line error, exit
// status 2, and no file written.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run_support.h"

namespace fs = std::filesystem;

TEST(CommandLine, BadInputGetsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string script;  // written to keys.txt when not empty
    std::string says;
  };
  const std::string ok = "flumberdash-keys 1\n5 Enter\n";
  const Case cases[] = {
      {{"--frobnicate"}, "", "unknown option '--frobnicate'"},
      {{"--headless"}, "", "--headless needs --replay"},
      {{"--headless", "--replay", "nothing.txt"}, "", "cannot read key script 'nothing.txt'"},
      {{"--headless", "--replay", "."}, "", "cannot read key script '.'"},
      {{"--headless", "--replay", "keys.txt"}, "flumberdash-keys 1\n5 Enter\n4 Up\n",
       "keys.txt: line 3: tick 4 goes back before tick 5"},
      {{"--headless", "--replay", "keys.txt"}, "hello\n", "keys.txt: line 1: not a key script"},
      {{"--headless", "--replay", "keys.txt", "--screenshot-at", "x:a.png"}, ok,
       "--screenshot-at tick 'x' is not a whole number"},
      {{"--headless", "--replay", "keys.txt", "--screenshot-at", "12"}, ok,
       "--screenshot-at takes TICK:PNG"},
      {{"--headless", "--replay", "keys.txt", "--until"}, ok, "--until needs a value"},
      {{"--headless", "--replay", "keys.txt", "--until", "99999999999"}, ok, "--until '99999999999'"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    if (!c.script.empty()) dir.write("keys.txt", c.script);
    const auto before = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    const RunResult r = run_flumberdash(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    EXPECT_EQ(r.err.find("flumberdash: " + c.says), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    const auto after = std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator());
    EXPECT_EQ(after, before) << c.says;
  }
}

TEST(CommandLine, HelpAndVersion) {
  ScratchDir dir(false);
  const RunResult help = run_flumberdash(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--headless --replay SCRIPT"), std::string::npos);
  const RunResult version = run_flumberdash(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.find("flumberdash "), 0u);
}

TEST(CommandLine, AHeadlessRunEndsAtItsLastTickAsClosingTheWindowWould) {
  ScratchDir dir;
  const RunResult r = run_script(dir, "", {"--until", "40", "--screenshot", "end.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "end.png"));
}
