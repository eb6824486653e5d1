// A game as a link: the script it carries is the script it was made from, a
// ten-minute game fits in 8 KB, and a link that carries none says why in one line.
#include "app/key_link.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <variant>

#include "support/run_support.h"

namespace {

// FLUMB_SOURCE_DIR has to be a string literal, because the path is joined to it at compile time.
const std::string determinism = FLUMB_SOURCE_DIR "/tests/reliability/determinism.keys";

// A script that does not parse is reported with its reason, and then std::get throws because the
// variant holds the string, so the test ends here instead of going on with an empty script.
KeyScript script_of(const std::string& text) {
  auto parsed = parse_key_script(text);
  if (auto* reason = std::get_if<std::string>(&parsed)) ADD_FAILURE() << *reason;
  return std::get<KeyScript>(parsed);
}

// Read as binary so the bytes stay as stored. A file that cannot be opened gives an empty string,
// not a failure.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void expect_same(const KeyScript& a, const KeyScript& b) {
  EXPECT_EQ(a.start_tick, b.start_tick);
  // The sizes must agree before the loop indexes both lists. ASSERT leaves only this helper, so
  // the calling test goes on.
  ASSERT_EQ(a.keys.size(), b.keys.size());
  for (size_t i = 0; i < a.keys.size(); ++i) {
    EXPECT_EQ(a.keys[i].tick, b.keys[i].tick) << i;
    EXPECT_EQ(a.keys[i].key, b.keys[i].key) << i;
    EXPECT_EQ(a.keys[i].quit, b.keys[i].quit) << i;
  }
}

// Raw deflate in base64url, as a link's data, for links made by hand.
std::string data_of(const std::string& text) {
  z_stream z{};
  // Negative window bits ask zlib for raw deflate, without its header or checksum.
  deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
  // deflateBound makes the buffer large enough for the single Z_FINISH call to write everything.
  // The excess is cut off afterwards by total_out.
  std::string packed(deflateBound(&z, static_cast<uLong>(text.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(packed.data());
  z.avail_out = static_cast<uInt>(packed.size());
  deflate(&z, Z_FINISH);
  packed.resize(z.total_out);
  deflateEnd(&z);
  const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  uint32_t bits = 0;
  int held = 0;
  for (char c : packed) {
    // Bits already written stay in the upper part and are dropped by the shift or the mask of 63.
    // One byte gives a digit and leaves 2 bits, the second makes 10 and leaves 4, the third makes
    // 12 and leaves none: three bytes, four digits.
    bits = (bits << 8) | static_cast<uint8_t>(c);
    for (held += 8; held >= 6; held -= 6) out += digits[(bits >> (held - 6)) & 63];
  }
  // The last bits are filled up with zeros on the right and no '=' is added. A single byte leaves
  // 2 bits, shifted by 4, so it becomes two digits.
  if (held > 0) out += digits[(bits << (6 - held)) & 63];
  return out;
}

}  // namespace

TEST(KeyLink, CarriesTheScriptItWasMadeFrom) {
  // Ticks in a key script count from the start of the game, so several keys may share one. Both
  // numbers are the largest accepted: 1573040 as a start and 262175 as a tick are refused in the
  // tests below.
  const KeyScript every_kind = script_of(
      "flumberdash-keys 2\nstart 1573039\n0 Enter\n0 Shift\n7 Ext59\n7 Chr1\n7 ~\n"
      "262174 Quit\n");
  const KeyScript long_game = script_of(file_text(determinism));
  for (const KeyScript& script : {every_kind, long_game, KeyScript{}}) {
    const std::string link = "https://example.org/flumb/index.html" + key_link_fragment(script);
    ASSERT_TRUE(is_key_link(link));
    auto back = read_key_link(link);
    // The message is built only when the assertion fails, which is when the variant does hold the
    // string.
    ASSERT_TRUE(std::holds_alternative<KeyScript>(back)) << std::get<std::string>(back);
    expect_same(std::get<KeyScript>(back), script);
  }
  // 2,509 keys over 9,008 ticks: some 5 KB.
  EXPECT_LT(key_link_fragment(long_game).size(), 8192u);
}

TEST(KeyLink, OneWithoutAScriptSaysWhy) {
  const std::string header = "flumberdash-link 1\n";
  const struct {
    std::string link, says;
  } cases[] = {
      {"index.html", "not a link to a game (no #keys=)"},
      {"index.html#keys=", "the link carries no keys after #keys="},
      {"#keys=ab$d", "the link's keys are damaged (not base64url)"},
      {"#keys=abcde", "the link's keys are damaged (not base64url)"},
      {"#keys=" + data_of(header).substr(1), "the link's keys are damaged (they do not inflate)"},
      {"#keys=" + data_of(header + "5 Enter\n").substr(0, 8), "the link's keys are damaged"},
      {"#keys=" + data_of(header) + "AAAA", "the link's keys are damaged (they do not inflate)"},
      {"#keys=" + data_of(""), "not a link to a game (its keys are empty)"},
      {"#keys=" + data_of("flumberdash-keys 2\n5 Enter\n"), "not a link to a game (its keys have"},
      {"#keys=" + data_of(header + "5 Enter\n3 Foo\n"),
       "the link's keys, line 3: unknown key 'Foo'"},
      {"#keys=" + data_of(header + "5 Enter\nstart 3\n"),
       "the link's keys, line 3: 'start' must come"},
      {"#keys=" + data_of(header + "start 1573040\n"), "the link's keys, line 2: start tick"},
      {"#keys=" + data_of(header + "262000 Up\n175 Up\n"),
       "the link's keys, line 3: the game runs past four hours (262174 ticks)"},
      {"#keys=" + data_of(header + "1 Up\n1000000000 Up\n"),
       "the link's keys, line 3: the game runs past four hours"},
      {"#keys=" + data_of(header + "-1 Up\n"), "the link's keys, line 2: tick '-1'"},
      {"#keys=" + data_of(std::string(17 << 20, '\n')), "the link's keys are larger than 16 MB"},
      {"#keys=" + std::string((1 << 20) + 4, 'A'), "the link is longer than a megabyte"},
  };
  for (const auto& c : cases) {
    auto read = read_key_link(c.link);
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << c.says;
    // rfind from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(std::get<std::string>(read).rfind(c.says, 0), 0u) << std::get<std::string>(read);
  }
  // What follows the data in the address is not the data's.
  auto read = read_key_link("#keys=" + data_of(header + "5 Enter\n") + "&more=1");
  // '&' is not a base64url digit, so the reader has to stop there rather than call the data
  // damaged.
  ASSERT_TRUE(std::holds_alternative<KeyScript>(read));
  EXPECT_EQ(std::get<KeyScript>(read).keys.size(), 1u);
}

// The program prints the link of a file, and plays a link as it plays the file.
TEST(KeyLink, TheProgramPlaysALinkAsItsFile) {
  ScratchDir dir;
  const std::string keys = FLUMB_SOURCE_DIR "/tests/replay/game_level_complete.keys";
  // The base already has a fragment, which the link's own must replace, not follow.
  const RunResult made =
      run_flumberdash(dir, {"--link", keys, "--base", "https://example.org/f/#old"});
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.out.rfind("https://example.org/f/#keys=", 0), 0u) << made.out;
  ASSERT_EQ(made.out.back(), '\n');
  const std::string link = made.out.substr(0, made.out.size() - 1);
  // Playing may change the record file, so it is kept here and put back before the second run.
  // Both runs then start alike and their records can be compared.
  const std::string record = dir.read("flumb.yah");
  const RunResult file = run_flumberdash(
      dir, {"--headless", "--replay", keys, "--trace", "file.tsv", "--screenshot", "file.png"});
  ASSERT_EQ(file.status, 0) << file.err;
  const std::string file_record = dir.read("flumb.yah");
  dir.write("flumb.yah", record);
  const RunResult linked = run_flumberdash(
      dir, {"--headless", "--replay", link, "--trace", "link.tsv", "--screenshot", "link.png"});
  ASSERT_EQ(linked.status, 0) << linked.err;
  EXPECT_EQ(dir.read("link.tsv"), dir.read("file.tsv"));
  EXPECT_EQ(dir.read("link.png"), dir.read("file.png"));
  EXPECT_EQ(dir.read("flumb.yah"), file_record);

  // The first element spells out its type, which fixes the element type for the braced lists after
  // it.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--headless", "--replay", "https://example.org/#keys=%%"},
        {"--link", keys},
        {"--link", keys, "--base", "x", "--headless"}}) {
    const RunResult bad = run_flumberdash(dir, args);
    EXPECT_EQ(bad.status, 2) << args.back();
    EXPECT_EQ(bad.err.rfind("flumberdash: ", 0), 0u) << bad.err;
    EXPECT_EQ(std::count(bad.err.begin(), bad.err.end(), '\n'), 1) << bad.err;
  }
}

// --link takes a kept game as --watch does, and gives no link that a reader of
// links would refuse: a game past four hours, or a link past a megabyte.
TEST(KeyLink, TheProgramLinksAKeptGameButNoneAReaderRefuses) {
  ScratchDir dir;
  // The state directory lies in the scratch directory, so the one game copied below is the only
  // kept game, and both "last" and "1" mean it.
  const EnvironmentChanges state{{"XDG_STATE_HOME", (dir / "state").string()}};
  const std::string keys = FLUMB_SOURCE_DIR "/tests/replay/game_level_complete.keys";
  const std::string base = "https://example.org/f/";
  std::filesystem::create_directories(dir / "state/flumberdash/games");
  std::filesystem::copy_file(keys, dir / "state/flumberdash/games/game-20260101-120000-00.keys");
  const RunResult file = run_flumberdash(dir, {"--link", keys, "--base", base}, 30, state);
  ASSERT_EQ(file.status, 0) << file.err;
  for (const char* name : {"last", "1"}) {
    const RunResult kept = run_flumberdash(dir, {"--link", name, "--base", base}, 30, state);
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, file.out) << name;
  }
  // With a path in front, the name means this file and not the newest kept game.
  dir.write("last", file_text(keys));
  const RunResult named = run_flumberdash(dir, {"--link", "./last", "--base", base}, 30, state);
  EXPECT_EQ(named.out, file.out) << named.err;

  // A key every tick is far from filling a link; keys in bulk do.
  std::string crowded = "flumberdash-keys 2\nstart 0\n";
  // A fixed seed gives the same script on each run. One of 62 letters carries almost 6 bits, so
  // 1,500,000 keys cannot deflate much below 1.1 MB, or about 1.5 MB in base64url, which is over
  // the limit.
  uint32_t noise = 1;
  for (int i = 0; i < 1500000; ++i) {
    noise = noise * 1103515245 + 12345;
    crowded += "5 ";
    crowded += "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(noise >> 16) % 62];
    crowded += '\n';
  }
  dir.write("crowded.keys", crowded);
  dir.write("four-hours.keys", "flumberdash-keys 2\nstart 0\n5 Enter\n262174 Quit\n");
  dir.write("longer.keys", "flumberdash-keys 2\nstart 0\n5 Enter\n262175 Quit\n");
  EXPECT_EQ(run_flumberdash(dir, {"--link", "four-hours.keys", "--base", base}).status, 0);
  // The crowded game's reason stops before the size, so the test does not depend on how well zlib
  // packs.
  const struct {
    std::string game, says;
  } cases[] = {
      {"longer.keys",
       "flumberdash: --link longer.keys: the game runs past four hours (262174 ticks)\n"},
      {"crowded.keys", "flumberdash: --link crowded.keys: its link would be "},
      {"2", "flumberdash: --link 2: only 1 kept game, no game 2\n"},
  };
  for (const auto& c : cases) {
    // A crowded game is seconds of deflating, more under the sanitizers.
    const RunResult refused = run_flumberdash(dir, {"--link", c.game, "--base", base}, 120, state);
    EXPECT_EQ(refused.status, 2) << c.game;
    EXPECT_EQ(refused.out, "") << c.game;
    EXPECT_EQ(refused.err.rfind(c.says, 0), 0u) << refused.err;
    EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
  }
}
