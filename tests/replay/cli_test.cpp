// The command line and key scripts are outside input: a one-line error, exit
// status 2, and no file written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>

#include "support/run_support.h"

namespace fs = std::filesystem;

namespace {

// Paths are relative to dir and include what lies in subfolders; links are listed but not
// followed. Comparing two such sets shows files that came or went, not files whose contents
// changed, so tests that care about contents read them as well.
std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    names.insert(entry.path().lexically_relative(dir).string());
  return names;
}

}  // namespace

// Runs the program once for each bad command line or key script, in a folder of its own, and holds
// all of them to the same form of answer. A new kind of bad input needs only a new row.
TEST(CommandLine, BadInputGetsOneLineAndStatusTwo) {
  struct Case {
    std::vector<std::string> args;
    std::string script;  // written to keys.txt when not empty
    // The start of the message after "flumberdash: ", not always the whole of it, so a row may
    // leave off a long or system-dependent ending.
    std::string says;
  };
  // A script with nothing wrong in it: in rows that use it the complaint has to come from the
  // options.
  const std::string ok = "flumberdash-keys 1\n5 Enter\n";
  const std::vector<std::string> replay{"--headless", "--replay", "keys.txt"};
  // Puts a row's options after a valid headless replay, so that the added options are what is
  // refused.
  auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = replay;
    args.insert(args.end(), more.begin(), more.end());
    return args;
  };
  // Far longer than the 300 bytes allowed for the answer, so rows with it pass only when the
  // message cuts the name short.
  const std::string long_name(100000, 'x');
  const Case cases[] = {
      // options
      {{"--frobnicate"}, "", "unknown option '--frobnicate'"},
      {{"--fulscreen"}, "", "unknown option '--fulscreen'; did you mean --fullscreen?"},
      {{"--replya", "keys.txt"}, "", "unknown option '--replya'; did you mean --replay?"},
      {{"--record-ovr", "r.keys"},
       "",
       "unknown option '--record-ovr'; did you mean --record-over?"},
      {{"-h", "--headless"}, "", "-h takes no other options"},
      {{"--headless", "--version"}, "", "--version takes no other options"},
      {{"--watc", "last"}, "", "unknown option '--watc'; did you mean --watch?"},
      {{"-v"}, "", "unknown option '-v' (try --help)"},
      {{"--" + long_name}, "", "unknown option '--xxxxxxxx"},
      {{"--until\nnext line"}, "", "unknown option '--until?next line'"},
      {{"--headless"}, "", "--headless needs --replay"},
      {{"--headless", "--replay"}, "", "--replay needs a value"},
      {{"--trace"}, "", "--trace needs a value"},
      {{"--headless", "--replay", "keys.txt", "--record", "out.keys"},
       ok,
       "--record records a window"},
      {{"--record", "keys.txt"}, ok, "--record: 'keys.txt' exists; --record-over replaces it"},
      {{"--record", "new.keys", "--record-over", "keys.txt"},
       ok,
       "give one --record or --record-over"},
      {{"--record", ""}, "", "--record needs a file name"},
      {{"--record-over", "."}, "", "--record: '.' is a folder"},
      {{"--record", "no/such/folder/r.keys"}, "", "--record: no folder 'no/such/folder' for"},
      {{"--config", "."}, "", "--config: '.' is a folder"},
      {{"--config", "no/such/settings.toml"}, "", "--config: no folder 'no/such' for"},
      {{"--config", "s.toml", "--no-config"}, "", "give --config FILE or --no-config"},
      // outputs over the program's own inputs
      {with({"--trace", "flumb.spr"}), ok, "--trace 'flumb.spr' is the sprite sheet"},
      {with({"--trace", "./flumb.yah"}), ok, "--trace './flumb.yah' is the record"},
      {with({"--trace", "keys.txt"}), ok, "--trace 'keys.txt' is the key script replayed"},
      {with({"--screenshot", "flumb.yah"}), ok, "--screenshot 'flumb.yah' is the record"},
      {with({"--screenshot-at", "3:keys.txt"}), ok,
       "--screenshot-at 'keys.txt' is the key script replayed"},
      {{"--replay", "keys.txt", "--record-over", "keys.txt"},
       ok,
       "--record-over 'keys.txt' is the key script replayed"},
      {{"--config", "s.toml", "--record", "s.toml"},
       "",
       "--config 's.toml' and --record 's.toml' are one file"},
      {{"--replay", "keys.txt", "--config", "keys.txt"},
       ok,
       "--config 'keys.txt' is the key script replayed"},
      {{"--config", "flumb.yah"}, "", "--config 'flumb.yah' is the record"},
      {{"--screenshot", "a.png"},
       "",
       "--screenshot, --screenshot-at, --until and --movie go with --headless"},
      {{"--movie", "m.gif"}, "", "--screenshot, --screenshot-at, --until and --movie go with"},
      {{"--data", "."}, "", "--data goes with --headless"},
      {{"--report-games"}, "", "--report-games goes with --headless"},
      {with({"--data"}), ok, "--data needs a value"},
      {with({"--movie-from", "5"}), ok,
       "--movie-from, --movie-to and --movie-scale go with --movie GIF"},
      {with({"--movie", "m.gif", "--movie-scale", "0"}), ok,
       "--movie-scale '0' is not a whole number from 1 to 8"},
      {with({"--movie", "m.gif", "--movie-scale", "9"}), ok, "--movie-scale '9' is not"},
      {with({"--movie", "m.gif", "--movie-scale", "12"}), ok, "--movie-scale '12' is not"},
      {with({"--movie", "m.gif", "--movie-from", "10", "--movie-to", "10"}), ok,
       "--movie-to must come after --movie-from"},
      {with({"--movie", "m.gif", "--movie-to", "x"}), ok, "--movie-to 'x' is not a whole number"},
      {with({"--movie", "."}), ok, "cannot write movie '.'"},
      {with({"--movie", "m.gif", "--trace", "."}), ok, "cannot write trace '.'"},
      {with({"--screenshot-at", "x:a.png"}), ok, "--screenshot-at tick 'x' is not a whole number"},
      {with({"--screenshot-at", "12"}), ok, "--screenshot-at takes TICK:PNG"},
      {with({"--screenshot-at", "12:"}), ok, "--screenshot-at takes TICK:PNG"},
      {with({"--screenshot-at", "-1:a.png"}), ok,
       "--screenshot-at tick '-1' is not a whole number"},
      {with({"--until"}), ok, "--until needs a value"},
      {with({"--until", "99999999999"}), ok, "--until '99999999999'"},
      {with({"--until", "1000000001"}), ok, "--until '1000000001' is too large"},
      {with({"--until", "1e3"}), ok, "--until '1e3' is not a whole number"},
      {with({"--until", ""}), ok, "--until '' is not a whole number"},
      {with({"--until", "4\n2"}), ok, "--until '4?2' is not a whole number"},
      // the key script file
      {{"--headless", "--replay", "nothing.txt"}, "", "cannot read key script 'nothing.txt'"},
      {{"--headless", "--replay", "."}, "", "cannot read key script '.'"},
      {{"--headless", "--replay", "bad\nname"}, "", "cannot read key script 'bad?name'"},
      {replay, "\n", "keys.txt: line 1: not a key script"},
      {replay, "hello\n", "keys.txt: line 1: not a key script"},
      {replay, "flumberdash-keys 3\n5 Enter\n", "keys.txt: line 1: not a key script"},
      {replay, "FLUMBERDASH-KEYS 1\n", "keys.txt: line 1: not a key script"},
      {replay, std::string("flumberdash-keys 1\n5 En\0ter\n", 28), "keys.txt: line 2: NUL byte"},
      {replay, std::string("\0flumberdash-keys 1\n", 20), "keys.txt: line 1: NUL byte"},
      // its lines
      {replay, "flumberdash-keys 1\n5 Foo\n", "keys.txt: line 2: unknown key 'Foo'"},
      {replay, "flumberdash-keys 1\n5 enter\n", "keys.txt: line 2: unknown key 'enter'"},
      {replay, "flumberdash-keys 1\n5 Ext0\n", "keys.txt: line 2: unknown key 'Ext0'"},
      {replay, "flumberdash-keys 1\n5 Chr256\n", "keys.txt: line 2: unknown key 'Chr256'"},
      {replay, "flumberdash-keys 1\n5 \xc3\xa9\n",
       "keys.txt: line 2: unknown key '?"
       "?'"},
      {replay, "flumberdash-keys 1\n5\n", "keys.txt: line 2: expected a tick and a key"},
      {replay, "flumberdash-keys 1\n5 Enter Esc\n",
       "keys.txt: line 2: expected a tick and one key"},
      {replay, "flumberdash-keys 1\n5 Enter\n4 Up\n",
       "keys.txt: line 3: tick 4 goes back before tick 5"},
      {replay, "flumberdash-keys 1\n-5 Enter\n",
       "keys.txt: line 2: tick '-5' is not a whole number"},
      {replay, "flumberdash-keys 1\n99999999999 Enter\n", "keys.txt: line 2: tick '99999999999'"},
      {replay, "flumberdash-keys 1\n1000000001 Enter\n", "keys.txt: line 2: tick '1000000001'"},
      {replay, "flumberdash-keys 1\n18446744073709551616 Enter\n",
       "keys.txt: line 2: tick '1844674407"},
      {replay, "flumberdash-keys 1\nstart 1573040\n", "keys.txt: line 2: start tick '1573040'"},
      {replay, "flumberdash-keys 1\n5 Enter\nstart 3\n", "keys.txt: line 3: 'start' must come"},
      {replay, "flumberdash-keys 1\n5 " + std::string(250, 'x') + "\n",
       "keys.txt: line 2: unknown key 'xxxxxxxx"},
      {replay, "flumberdash-keys 1\n5 " + long_name + "\n",
       "keys.txt: line 2: longer than 256 bytes"},
      {replay, "flumberdash-keys 1\n" + std::string(100000, '7') + " Enter\n",
       "keys.txt: line 2: longer than 256 bytes"},
      {replay, "flumberdash-keys 1\n" + std::string(100000, ' ') + "\n5 Foo\n",
       "keys.txt: line 2: longer than 256 bytes"},
      {replay, "flumberdash-keys 1\n" + std::string(256, ' ') + "\n5 Foo\n",
       "keys.txt: line 3: unknown key"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // Rows with an empty script get no keys.txt at all; a row about an empty first line therefore
    // has to hold "\n".
    if (!c.script.empty()) dir.write("keys.txt", c.script);
    // Taken after keys.txt is written, so that the set-up does not count as something the program
    // made.
    const std::set<std::string> before = names_in(dir.path());
    const RunResult r = run_flumberdash(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.says;
    // Finding it at 0 pins the message to the very start of stderr; nothing may be printed before
    // it.
    EXPECT_EQ(r.err.find("flumberdash: " + c.says), 0u) << r.err.substr(0, 300);
    // Together with the check that the last byte is a newline, this leaves room for exactly one
    // complete line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err.substr(0, 300);
    EXPECT_EQ(r.err.back(), '\n') << c.says;
    EXPECT_LE(r.err.size(), 300u) << c.says;
    // The closing newline is left out of the range. Where char is signed, bytes from 128 up are
    // negative and fail the first comparison; where it is unsigned, they fail the second.
    EXPECT_TRUE(std::all_of(r.err.begin(), r.err.end() - 1, [](char ch) {
      return ch >= 32 && ch < 127;
    })) << r.err.substr(0, 300);
    EXPECT_EQ(r.out, "") << c.says;
    // Many rows name outputs such as m.gif or a.png: being refused must not leave even an empty
    // one behind.
    EXPECT_EQ(names_in(dir.path()), before) << c.says;
  }
}

TEST(CommandLine, AnUnwritableTraceIsAUsageErrorAndPlaysNothing) {
  // One target is a folder and the other lies in a folder that does not exist, so the two fail for
  // different reasons.
  for (const std::string target : {".", "no/such/dir/trace.txt"}) {
    ScratchDir dir;
    dir.write("keys.txt", "flumberdash-keys 1\n5 Enter\n");
    const std::set<std::string> before = names_in(dir.path());
    // The screenshot asked for here is writable. Its absence from the names afterwards shows that
    // the bad trace stopped the whole command, not just the trace.
    const RunResult r = run_flumberdash(
        dir, {"--headless", "--replay", "keys.txt", "--trace", target, "--screenshot", "end.png"});
    EXPECT_EQ(r.status, 2) << target;
    // The check ends at the colon, as the reason after it differs between the two targets.
    EXPECT_EQ(r.err.rfind("flumberdash: cannot write trace '" + target + "': ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(dir.path()), before) << target;
  }
}

TEST(CommandLine, HelpAndVersion) {
  ScratchDir dir(false);
  const RunResult help = run_flumberdash(dir, {"--help"});
  EXPECT_EQ(help.status, 0);
  const RunResult h = run_flumberdash(dir, {"-h"});
  EXPECT_EQ(h.status, 0);
  // -h has to print the very same text as --help, so the phrases looked for below are checked for
  // both.
  EXPECT_EQ(h.out, help.out);
  EXPECT_NE(help.out.find("--headless (--replay SCRIPT | --watch GAME)"), std::string::npos);
  EXPECT_NE(help.out.find("existing FILE is never replaced"), std::string::npos);
  EXPECT_NE(help.out.find("--record-over FILE"), std::string::npos);
  EXPECT_NE(help.out.find("copy of the record, which the replay never changes"), std::string::npos);
  const RunResult version = run_flumberdash(dir, {"--version"});
  EXPECT_EQ(version.status, 0);
  // The check stops before the version number, so a new version does not break the test.
  EXPECT_EQ(version.out.find("flumberdash "), 0u);
}

TEST(CommandLine, AHeadlessRunEndsAtItsLastTickAsClosingTheWindowWould) {
  ScratchDir dir;
  // The script holds no keys, so nothing in it ends the game: --until 40 does, and that counts as
  // a normal end with status 0 and the final screenshot written.
  const RunResult r = run_script(dir, "", {"--until", "40", "--screenshot", "end.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::exists(dir / "end.png"));
}

// A key script that is no regular file would block (a FIFO) or never end (a
// device): it is refused as unreadable before anything is read.
TEST(CommandLine, AKeyScriptMustBeARegularFile) {
  struct Case {
    const char* what;
    // A plain function pointer, which lambdas without captures convert to. An ASSERT inside one
    // returns from that lambda alone, so the test still goes on to run the program.
    void (*set_up)(const ScratchDir&);
    std::string says;
  };
  const Case cases[] = {
      {"a FIFO",
       [](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d / "keys.txt").c_str(), 0644), 0); },
       "cannot read key script 'keys.txt': not a regular file"},
      {"a link to an endless device",
       [](const ScratchDir& d) { fs::create_symlink("/dev/zero", d / "keys.txt"); },
       "cannot read key script 'keys.txt': not a regular file"},
      {"a folder", [](const ScratchDir& d) { fs::create_directory(d / "keys.txt"); },
       "cannot read key script 'keys.txt': a folder, not a file"},
      {"missing", [](const ScratchDir&) {},
       "cannot read key script 'keys.txt': No such file or directory"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // Runs before the program starts, since what stands at keys.txt by then is the whole point of
    // the row.
    c.set_up(dir);
    const RunResult r = run_flumberdash(dir, {"--headless", "--replay", "keys.txt"}, 20);
    EXPECT_EQ(r.status, 2) << c.what;
    // The whole of stderr is compared, so a second line or a longer reason fails as well.
    EXPECT_EQ(r.err, "flumberdash: " + c.says + "\n") << c.what;
  }
}

// Reading a script is outside the game's own out-of-memory report; it must not
// end on an uncaught exception either.
TEST(CommandLine, AKeyScriptLargerThanMemoryIsOneLine) {
#ifdef FLUMB_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  ScratchDir dir;
  std::string script = "flumberdash-keys 1\n";
  // 3 million lines of 4 bytes make a 12 MB file, well under the limit by itself. The limit leaves
  // less than 17 bytes for each key (50331648 / 3000000), before the program's other data.
  // Repeating tick 5 is allowed, as a tick is refused only when it goes back.
  for (int i = 0; i < 3000000; ++i) script += "5 a\n";
  dir.write("keys.txt", script);
  // The shell sets the limit and then execs the program, which inherits it and takes the shell's
  // place, so the status waited for is the program's own. FLUMB_BINARY is passed as $0, which
  // spares its path any quoting inside the command. ulimit -d counts in KiB: 49152 is 48 * 1024.
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  // 48 MB of data: the program starts, 3 million keys do not fit.
  Process program({"/bin/sh", "-c", "ulimit -d 49152 && exec \"$0\" --headless --replay keys.txt",
                   FLUMB_BINARY},
                  dir.path(), current_environment(), out, err);
  // Tells a shell that could not be launched apart from a program that ran and gave the wrong
  // status.
  ASSERT_TRUE(program.started());
  const int status = program.wait(std::chrono::seconds(60));
  // Read after wait(), when the program has ended and its message is complete.
  const std::string said = dir.read(".stderr");
  EXPECT_EQ(status, 2) << said;
  EXPECT_EQ(said, "flumberdash: key script 'keys.txt' has more keys than memory holds\n");
}

// One line of 3 GB (a sparse file, so the test costs no disk) is refused once
// it passes the longest a line may be, not held whole first: the run fits in
// 48 MB of data.
TEST(CommandLine, AKeyScriptLineIsRefusedOnceItIsTooLong) {
#ifdef FLUMB_SANITIZED
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  ScratchDir dir;
  dir.write("keys.txt", "flumberdash-keys 1\n5 ");
  fs::resize_file(dir / "keys.txt", 3ull << 30);
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  // The same shell wrapper as in the test before: the limit is set first, then the program takes
  // the shell's place.
  Process program({"/bin/sh", "-c", "ulimit -d 49152 && exec \"$0\" --headless --replay keys.txt",
                   FLUMB_BINARY},
                  dir.path(), current_environment(), out, err);
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(std::chrono::seconds(60)), 2);
  EXPECT_EQ(dir.read(".stderr"), "flumberdash: keys.txt: line 2: longer than 256 bytes\n");
}

// An output asked for that cannot be written is no success: one line names the
// file and why, the run still plays (and keeps its record), and the exit status
// is 3.
TEST(CommandLine, AnOutputThatFailsIsSaidAndEndsWithStatusThree) {
  ScratchDir dir;
  // The run stops at tick 10, before the Enter at 12 and long before the screenshot's tick 50, so
  // that output can never be made. The command line itself is valid, which is why the status is 3
  // and not 2.
  const RunResult r = run_script(dir, "start 0\n0 x\n12 Enter\n30 Esc\n45 Esc\n",
                                 {"--screenshot-at", "50:late.png", "--until", "10"});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err,
            "flumberdash: no screenshot late.png: the run ended at tick 10, before tick 50\n");
  EXPECT_FALSE(fs::exists(dir / "late.png"));
}

// A screenshot that fills its disk (here the file size limit, its signal
// ignored) is said, leaves no part of itself, and the record is kept.
TEST(CommandLine, AScreenshotThatFillsItsDiskLeavesNothing) {
  // Covers both ways of asking for a picture: the one at the end of the run and the one at a given
  // tick.
  for (const char* option : {"--screenshot", "--screenshot-at"}) {
    ScratchDir dir;
    dir.write("keys.txt", "flumberdash-keys 1\nstart 0\n0 x\n12 Enter\n30 Esc\n45 Esc\n");
    // An older picture stands at the path, so the test can tell a failed write that keeps it from
    // one that truncates or removes it.
    dir.write("end.png", "old");
    // --screenshot-at takes TICK:PNG; tick 40 falls between the two Esc keys, while the script
    // still has a key to come.
    const std::string target = std::string(option) == "--screenshot" ? "end.png" : "40:end.png";
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    // ulimit -f 1 allows files of one block, too small for the picture but enough for the 19 bytes
    // of the record and the line on stderr. An ignored signal stays ignored across exec, so a
    // write past the limit fails with "File too large" instead of killing the program.
    Process program({"/bin/sh", "-c",
                     "trap '' XFSZ; ulimit -f 1 && exec \"$0\" --headless --replay keys.txt " +
                         std::string(option) + " " + target,
                     FLUMB_BINARY},
                    dir.path(), current_environment(), out, err);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.wait(std::chrono::seconds(60)), 3) << option;
    EXPECT_EQ(dir.read(".stderr"), "flumberdash: cannot write end.png: File too large\n");
    EXPECT_EQ(dir.read("end.png"), "old") << "what stood there is kept whole";
    EXPECT_EQ(dir.read("flumb.yah"), " 1             1 \r\n") << "the record is kept all the same";
    // .stdout and .stderr are the test's own redirections, which lie in the same folder and so
    // have to be in the expected set.
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{".stderr", ".stdout", "end.png",
                                                           "flumb.spr", "flumb.yah", "keys.txt"}))
        << "no temporary is left";
  }
}

// Every output goes through one door: what is no file is refused before
// anything runs, two outputs on one file or an output over an input likewise,
// and what stood at the path is never truncated, removed or written through.
TEST(CommandLine, HostileOutputPathsAreRefusedOrReplacedWhole) {
  struct Case {
    const char* what;
    void (*set_up)(const ScratchDir&);
    std::vector<std::string> args;
    int status;
    std::string says;  // the start of stderr's one line; "" for none
    // Looks at what is left on disk after the run; null when status, message and names say enough.
    void (*after)(const ScratchDir&);
  };
  const auto nothing = [](const ScratchDir&) {};
  const auto fifo = [](const ScratchDir& d) { ASSERT_EQ(::mkfifo((d / "out").c_str(), 0644), 0); };
  const auto old_file = [](const ScratchDir& d) { d.write("out", "old"); };
  // The link's target is relative, so it is resolved from the scratch folder where the link lies.
  const auto link_to_file = [](const ScratchDir& d) {
    d.write("target", "old");
    fs::create_symlink("target", d / "out");
  };
  // The same link as above with no target made, so that writing through it would create one.
  const auto dangling = [](const ScratchDir& d) { fs::create_symlink("target", d / "out"); };
  // The statuses split the rows in three: 2 is refused before the run, 3 is a run that played but
  // made no output, 0 is an output that replaced what stood there. The never-begun clip shows the
  // middle one: it would start at tick 500, the run ends at 20, so no movie comes and the old file
  // stays. The pair out and ./out shows that paths are matched by the file they lead to, not by
  // their spelling.
  const Case cases[] = {
      {"a trace onto a FIFO",
       fifo,
       {"--trace", "out"},
       2,
       "cannot write trace 'out': not a regular file",
       [](const ScratchDir& d) { EXPECT_TRUE(fs::is_fifo(d / "out")); }},
      {"a movie onto /dev/full",
       nothing,
       {"--movie", "/dev/full"},
       2,
       "cannot write movie '/dev/full': not a regular file",
       [](const ScratchDir&) { EXPECT_TRUE(fs::is_character_file("/dev/full")); }},
      {"a screenshot onto /dev/null",
       nothing,
       {"--screenshot", "/dev/null"},
       2,
       "cannot write screenshot '/dev/null': not a regular file",
       nullptr},
      {"a screenshot onto a folder",
       [](const ScratchDir& d) { fs::create_directory(d / "out"); },
       {"--screenshot-at", "5:out"},
       2,
       "cannot write screenshot 'out': a folder, not a file",
       nullptr},
      {"a screenshot in no folder",
       nothing,
       {"--screenshot", "no/such/folder/end.png"},
       2,
       "cannot write screenshot 'no/such/folder/end.png': no folder 'no/such/folder'",
       nullptr},
      {"two outputs on one path",
       nothing,
       {"--trace", "out", "--screenshot", "./out"},
       2,
       "--trace 'out' and --screenshot './out' are one file",
       nullptr},
      {"two screenshots on one path",
       nothing,
       {"--screenshot-at", "3:out", "--screenshot-at", "9:out"},
       2,
       "--screenshot-at 'out' and --screenshot-at 'out' are one file",
       nullptr},
      {"an output through a link onto an input",
       [](const ScratchDir& d) { fs::create_symlink("keys.txt", d / "out"); },
       {"--movie", "out"},
       2,
       "--movie 'out' is the key script replayed",
       nullptr},
      {"a movie over a file, in a run refused",
       old_file,
       {"--movie", "out", "--movie-to", "x"},
       2,
       "--movie-to 'x' is not a whole number",
       [](const ScratchDir& d) { EXPECT_EQ(d.read("out"), "old"); }},
      {"a movie over a file, the clip never begun",
       old_file,
       {"--movie", "out", "--movie-from", "500", "--until", "20"},
       3,
       "no movie in out",
       [](const ScratchDir& d) { EXPECT_EQ(d.read("out"), "old"); }},
      {"a trace over a link to a file",
       link_to_file,
       {"--trace", "out"},
       0,
       "",
       [](const ScratchDir& d) {
         EXPECT_EQ(d.read("target"), "old") << "the link's target is untouched";
         // symlink_status looks at the link itself, so this holds only when a regular file has
         // taken the link's place; plain is_regular_file would also accept a link to one.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "out")));
         // The trace's heading shows that the new file holds the real output and is not just an
         // empty replacement.
         EXPECT_EQ(d.read("out").rfind("tick\t", 0), 0u);
       }},
      {"a screenshot over a dangling link",
       dangling,
       {"--screenshot", "out"},
       0,
       "",
       [](const ScratchDir& d) {
         // Writing through the link would have created this file.
         EXPECT_FALSE(fs::exists(d / "target")) << "nothing is written through the link";
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "out")));
       }},
      {"a movie over a file",
       old_file,
       {"--movie", "out", "--until", "20"},
       0,
       "",
       [](const ScratchDir& d) { EXPECT_EQ(d.read("out").rfind("GIF89a", 0), 0u); }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("keys.txt", "flumberdash-keys 1\n5 Enter\n");
    c.set_up(dir);
    std::vector<std::string> args{"--headless", "--replay", "keys.txt"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Taken after set_up, so the FIFO, link or old file at out is already among the names.
    const std::set<std::string> before = names_in(dir.path());
    const RunResult r = run_flumberdash(dir, args, 30);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.err;
    // A successful run has to be silent, not merely free of a known error.
    if (c.says.empty())
      EXPECT_EQ(r.err, "") << c.what;
    else
      EXPECT_EQ(r.err.rfind("flumberdash: " + c.says, 0), 0u) << c.what << ": " << r.err;
    // In the rows that succeed out is already there beforehand, so even a written output adds no
    // name, and a leftover temporary would show.
    EXPECT_EQ(names_in(dir.path()), before)
        << c.what << ": no temporary is left, nothing else appears";
    if (c.after != nullptr) c.after(dir);
  }
}

// A device of the program's own making (a copy of /dev/null, which only root
// can make) is refused as any other, and stays.
TEST(CommandLine, AnOutputOntoADeviceLeavesTheDevice) {
  ScratchDir dir;
  dir.write("keys.txt", "flumberdash-keys 1\n5 Enter\n");
  // A failure here leaves the test nothing to check, so it is skipped instead of failed.
  if (::mknod((dir / "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
    GTEST_SKIP() << "no mknod here (not root)";
  // All three options meet the same device node, so a run that removed or replaced it would also
  // upset the runs after it.
  for (const char* option : {"--movie", "--trace", "--screenshot"}) {
    const RunResult r =
        run_flumberdash(dir, {"--headless", "--replay", "keys.txt", option, "null"}, 30);
    EXPECT_EQ(r.status, 2) << option;
    // Searched for anywhere in the line, as the words before the name depend on which output was
    // asked for.
    EXPECT_NE(r.err.find("'null': not a regular file"), std::string::npos) << r.err;
    EXPECT_TRUE(fs::is_character_file(fs::symlink_status(dir / "null"))) << option;
  }
}

// A trace that fills its disk mid-run (here the file size limit, with the
// signal it sends ignored): said once, the run plays on, and the status says so.
TEST(CommandLine, ATraceThatFillsItsDiskIsSaidOnce) {
  ScratchDir dir;
  // Works on a copy, so the run stays inside the scratch folder and the script in the source tree
  // is not touched.
  fs::copy_file(fs::path(FLUMB_SOURCE_DIR) / "tests/replay/game_level_complete.keys",
                dir / "keys.txt");
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  // 16 blocks let the trace open and take its first rows, so it fails while the game is running
  // and not at the start. The trap has the same part as in the screenshot test: the write fails
  // with an error instead of a signal ending the program.
  Process program({"/bin/sh", "-c",
                   "trap '' XFSZ; ulimit -f 16 && exec \"$0\" --headless --replay keys.txt "
                   "--until 410 --trace trace.tsv",
                   FLUMB_BINARY},
                  dir.path(), current_environment(), out, err);
  ASSERT_TRUE(program.started());
  EXPECT_EQ(program.wait(std::chrono::seconds(60)), 3);
  // An exact match: the rows that fail after the first must not each add a line of their own.
  EXPECT_EQ(dir.read(".stderr"), "flumberdash: cannot write trace 'trace.tsv': File too large\n");
  EXPECT_EQ(dir.read("flumb.yah"), " 2             4 \r\n") << "the record is kept all the same";
}

// The settings file is the player's: written with its commented defaults when
// there is none (even when no window can open), then never over; one that
// cannot be read is named and left as it is.
TEST(CommandLine, TheSettingsFileIsWrittenOnceAndNeverOver) {
  ScratchDir dir(false);
  // With both display variables empty no window can open, so each run ends by itself.
  // XDG_CONFIG_HOME points into the scratch folder, which keeps the test away from the settings of
  // whoever runs it.
  const EnvironmentChanges no_display{{"DISPLAY", ""},
                                      {"WAYLAND_DISPLAY", ""},
                                      {"XDG_RUNTIME_DIR", ""},
                                      {"XDG_CONFIG_HOME", (dir / "config").string()}};
  const fs::path settings = dir / "config/flumberdash/settings.toml";
  const RunResult first = run_flumberdash(dir, {}, 60, no_display);
  // Status 1 is for the window that could not open; the settings file has to be there all the
  // same.
  EXPECT_EQ(first.status, 1) << first.err;
  const std::string written = dir.read("config/flumberdash/settings.toml");
  EXPECT_EQ(written.rfind("# Flumberdash settings.", 0), 0u) << written;

  // Valid settings that differ from the defaults, so a rewrite would show as changed bytes.
  dir.write("config/flumberdash/settings.toml", "# mine\n[window]\nscaling = \"whole\"\n");
  const RunResult again = run_flumberdash(dir, {}, 60, no_display);
  // This run fails for want of a window as well, so stderr need not be empty; it just may not
  // complain about the settings.
  EXPECT_EQ(again.err.find("settings"), std::string::npos) << again.err;
  EXPECT_EQ(dir.read("config/flumberdash/settings.toml"),
            "# mine\n[window]\nscaling = \"whole\"\n");

  fs::remove(settings);
  // A folder in the file's place cannot be read as a file even by root, whom permission bits would
  // not stop.
  fs::create_directories(settings);
  const RunResult unreadable = run_flumberdash(dir, {}, 60, no_display);
  EXPECT_EQ(unreadable.err.find("flumberdash: " + settings.string() + ": cannot be read ("), 0u)
      << unreadable.err;
  // The folder still stands and nothing was written into it.
  EXPECT_TRUE(fs::is_empty(settings));
}
