// The board's API against a real server on loopback: what it stores, how it
// ranks, and every bad input answered with one sentence and nothing stored.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "app/key_link.h"
#include "board/board_day.h"
#include "board/board_support.h"
#include "board/sending.h"
#include "platform/backend.h"

using nlohmann::json;

namespace {

const char* const json_type = "application/json";

// A sending or query as the tests see it. Status 0 stands for no answer at all, and text keeps the
// raw body for failure messages even when it is not JSON.
struct Answer {
  int status = 0;
  json body;
  std::string text;
};

Answer answer_of(const httplib::Result& r) {
  Answer a;
  if (!r) return a;
  a.status = r->status;
  a.text = r->body;
  // The false turns off exceptions: a body that is not JSON, such as a page or a .keys file, gives
  // a discarded value that is neither object nor array, so callers check is_object() before
  // looking inside.
  a.body = json::parse(r->body, nullptr, false);
  return a;
}

Answer post(httplib::Client& c, const std::string& body) {
  return answer_of(c.Post("/api/games", body, json_type));
}

Answer get(httplib::Client& c, const std::string& path) {
  return answer_of(c.Get(path));
}

std::string keys_file(const std::string& name) {
  return source_file("tests/replay/" + name + ".keys");
}

const std::string determinism = source_file("tests/reliability/determinism.keys");

// std::get throws when the text did not parse, so a broken fixture stops the test at once instead
// of sending something else.
KeyScript script_of(const std::string& text) {
  return std::get<KeyScript>(parse_key_script(text));
}

// The fragment is made from the parsed script, so a link sent for a text already stored checks
// that both forms count as the same game.
std::string link_of(const std::string& text) {
  return "https://flumberdash.example.org/" + key_link_fragment(script_of(text));
}

// The same keys from another start of the day: another game, another entry.
std::string started_at(uint32_t start, const std::string& text) {
  KeyScript script = script_of(text);
  script.start_tick = start;
  return write_key_script(script);
}

// The ids keep the order of the answer, so comparing the whole vector checks the ranking as well
// as the contents. A status other than 200 is recorded here with the query that caused it.
std::vector<int64_t> board_ids(httplib::Client& c, const std::string& query) {
  std::vector<int64_t> ids;
  const Answer a = get(c, "/api/board?" + query);
  EXPECT_EQ(a.status, 200) << query << ": " << a.text;
  for (const json& e : a.body["entries"]) ids.push_back(e["id"].get<int64_t>());
  return ids;
}

// Members are built from top to bottom and destroyed in reverse: the server needs the directory
// for its database and the client needs the server's port. Each test gets a new fixture, and so a
// database of its own.
class BoardApi : public ::testing::Test {
 protected:
  ScratchDir dir{false};
  BoardServer board{dir};
  std::unique_ptr<httplib::Client> client = board.client();
};

// One long story on one database, where the order of steps matters: the first entry's id and token
// are used again for the repeats, the ranking and at last the removal.
TEST_F(BoardApi, JudgesRanksAndKeepsEachSessionOnce) {
  ASSERT_TRUE(board.listening()) << dir.read("board.err");
  EXPECT_NE(board.line().find("listening on http://127.0.0.1:"), std::string::npos);

  // The level, the mode and the time come from the replay alone: a session's
  // best game (level 4 of mode 4, reached 2880 ticks after its start).
  const Answer first = post(*client, sending_json("Ann", "keys", determinism));
  // 201 means a new entry. The check is an ASSERT because the lines below read fields that a
  // refusal would not have.
  ASSERT_EQ(first.status, 201) << first.text;
  EXPECT_EQ(first.body["mode"], 4);
  EXPECT_EQ(first.body["level"], 4);
  EXPECT_EQ(first.body["ticks"], 2880);
  EXPECT_EQ(first.body["place"], 1);
  ASSERT_TRUE(first.body["token"].is_string());
  EXPECT_EQ(first.body["token"].get<std::string>().size(), 32u);
  const int64_t id = first.body["id"];

  // The same keys again, as keys, as a link, or with a comment claiming more,
  // under any name: the one entry, and no token for it again.
  for (const std::string& again :
       {sending_json("Ann", "keys", determinism), sending_json("Bob", "link", link_of(determinism)),
        sending_json("Eve", "keys",
                     "flumberdash-keys 1\n# game ended: level 99\n" + determinism.substr(19))}) {
    // A known game answers 200, not 201. In the third body substr(19) drops the first 19
    // characters, the length of "flumberdash-keys 1" and its newline, so that the false claim can
    // stand right after the header.
    const Answer a = post(*client, again);
    EXPECT_EQ(a.status, 200) << a.text;
    EXPECT_EQ(a.body["id"], id);
    EXPECT_FALSE(a.body.contains("token"));
  }

  // Ranked by level, then by fewer ticks, then by the earlier entry.
  struct Sent {
    std::string keys;
    int level;
    int ticks;
    int place;
  };
  // Each place is the one held at the moment of sending. Level 1 goes behind level 4, at 2; level
  // 2 then takes place 2 and pushes level 1 to 3; the last ties with game_shots on level and
  // ticks, came later, and so gets 4.
  const std::vector<Sent> more{
      {keys_file("game_shots"), 1, 0, 2},
      {keys_file("game_level_complete"), 2, 350, 2},
      {keys_file("game_hidden_sequence"), 1, 0, 4},  // its first game, mode 4, after game_shots
  };
  // Ids in the order sent, not by rank: ids[1] is game_shots and ids[2] is game_level_complete.
  std::vector<int64_t> ids{id};
  for (const Sent& s : more) {
    const Answer a = post(*client, sending_json("Cy", "keys", s.keys));
    ASSERT_EQ(a.status, 201) << a.text;
    EXPECT_EQ(a.body["mode"], 4);
    EXPECT_EQ(a.body["level"], s.level);
    EXPECT_EQ(a.body["ticks"], s.ticks);
    EXPECT_EQ(a.body["place"], s.place);
    ids.push_back(a.body["id"]);
  }
  // By level this reads 4, 2, 1, 1, which puts ids[2] before ids[1]. The limit below must cut this
  // same order after two, not pick the two oldest entries.
  EXPECT_EQ(board_ids(*client, "mode=4"), (std::vector<int64_t>{ids[0], ids[2], ids[1], ids[3]}));
  EXPECT_EQ(board_ids(*client, "mode=4&limit=2"), (std::vector<int64_t>{ids[0], ids[2]}));
  EXPECT_TRUE(board_ids(*client, "mode=1").empty());

  const Answer shown = get(*client, "/api/board?mode=4&limit=1");
  ASSERT_EQ(shown.body["entries"].size(), 1u);
  const json& top = shown.body["entries"][0];
  EXPECT_EQ(top["name"], "Ann");
  EXPECT_EQ(top["level"], 4);
  EXPECT_EQ(top["ticks"], 2880);
  // Only the first ten characters are compared, the date part of the time.
  EXPECT_EQ(top["sent"].get<std::string>().substr(0, 10), utc_day(std::time(nullptr)));

  // The keys as they were sent, comments and all.
  const httplib::Result keys = client->Get("/api/games/" + std::to_string(id) + ".keys");
  ASSERT_TRUE(keys);
  EXPECT_EQ(keys->status, 200);
  EXPECT_EQ(keys->body, determinism);

  // A removal needs the token shown once.
  const std::string path = "/api/games/" + std::to_string(id);
  // A token of the right length but the wrong value is 403, while a body without one is 400 below.
  // Both must leave the entry in place, or the true token would no longer find anything to remove.
  EXPECT_EQ(answer_of(client->Delete(path, json{{"token", std::string(32, '0')}}.dump(), json_type))
                .status,
            403);
  EXPECT_EQ(answer_of(client->Delete(path, "{}", json_type)).status, 400);
  EXPECT_EQ(answer_of(client->Delete(path, json{{"token", first.body["token"]}}.dump(), json_type))
                .status,
            200);
  EXPECT_EQ(get(*client, path + ".keys").status, 404);
  EXPECT_EQ(answer_of(client->Delete(path, json{{"token", first.body["token"]}}.dump(), json_type))
                .status,
            404);
  // With the level 4 entry gone, the level 2 game leads.
  EXPECT_EQ(board_ids(*client, "mode=4").front(), ids[2]);
}

TEST_F(BoardApi, TheDaysGameIsDrawnOnceAndItsGamesEnterTheDaysBoard) {
  ASSERT_TRUE(board.listening()) << dir.read("board.err");
  const Answer day = get(*client, "/api/day");
  ASSERT_EQ(day.status, 200) << day.text;
  EXPECT_EQ(day.body["day"], utc_day(std::time(nullptr)));
  // The start tick lies within one day, from 0 to ticks_per_day - 1. Asking again below must give
  // the same value, so it is not drawn anew for each request.
  const uint32_t start = day.body["start"];
  EXPECT_LT(start, ticks_per_day);
  EXPECT_EQ(get(*client, "/api/day").body["start"], start);

  // The same keys are sent twice, once with the file's own start and once with the day's. Both are
  // stored, but the day's board must list just the second.
  const Answer other = post(*client, sending_json("Ann", "keys", keys_file("game_shots")));
  const Answer today =
      post(*client, sending_json("Dee", "keys", started_at(start, keys_file("game_shots"))));
  ASSERT_EQ(other.status, 201) << other.text;
  ASSERT_EQ(today.status, 201) << today.text;
  // The day's start is not known beforehand, so the mode is taken from the answer instead of being
  // written down here.
  const std::string mode = std::to_string(today.body["mode"].get<int>());
  EXPECT_EQ(board_ids(*client, "mode=" + mode + "&day=" + day.body["day"].get<std::string>()),
            std::vector<int64_t>{today.body["id"]});
  // A day without games is an empty list with status 200, which board_ids checks, and not an
  // error.
  EXPECT_TRUE(board_ids(*client, "mode=" + mode + "&day=2020-01-01").empty());
}

// Each bad sending: its status, one sentence, and nothing stored.
TEST_F(BoardApi, RefusesBadSendingsWithOneSentenceAndStoresNothing) {
  ASSERT_TRUE(board.listening()) << dir.read("board.err");
  const std::string shots = keys_file("game_shots");
  // Built from longest_game_ticks, so this case follows the limit if it is changed.
  const std::string too_long =
      "flumberdash-keys 1\nstart 0\n50 Enter\n" + std::to_string(longest_game_ticks) + " Esc\n";
  struct Case {
    const char* what;
    std::string body;
    int status;
  };
  // 400 is for a body that cannot be read as a sending, 422 for a script that reads well but holds
  // no game to rank, and 413 for size: 300000 characters exceed 256 * 1024 = 262144. The bad UTF-8
  // is written by hand because json's dump() throws on it.
  const std::vector<Case> cases{
      {"no JSON", "name=Ann&keys=1", 400},
      {"JSON, not an object", "[\"Ann\"]", 400},
      {"bad UTF-8", "{\"name\":\"\xff\",\"keys\":\"x\"}", 400},
      {"no name", json{{"keys", shots}}.dump(), 400},
      {"a number for a name", json{{"name", 7}, {"keys", shots}}.dump(), 400},
      {"an empty name", sending_json("", "keys", shots), 400},
      {"a blank name", sending_json("   ", "keys", shots), 400},
      {"17 characters", sending_json("abcdefghijklmnopq", "keys", shots), 400},
      {"a control character", sending_json("Ann\nBob", "keys", shots), 400},
      {"a reordering mark", sending_json("Ann\u202e", "keys", shots), 400},
      {"neither keys nor link", json{{"name", "Ann"}}.dump(), 400},
      {"both keys and link",
       json{{"name", "Ann"}, {"keys", shots}, {"link", link_of(shots)}}.dump(), 400},
      {"keys that are no text", json{{"name", "Ann"}, {"keys", {1, 2}}}.dump(), 400},
      {"no key script", sending_json("Ann", "keys", "hello"), 400},
      {"an unknown key", sending_json("Ann", "keys", "flumberdash-keys 1\nstart 0\n5 Foo\n"), 400},
      {"a link that does not decode", sending_json("Ann", "link", "https://x.org/#keys=%%%"), 400},
      {"a link without keys", sending_json("Ann", "link", "https://x.org/"), 400},
      {"a game over four hours", sending_json("Ann", "keys", too_long), 400},
      {"practice alone", sending_json("Ann", "keys", keys_file("game_corner")), 422},
      {"no game at all", sending_json("Ann", "keys", "flumberdash-keys 1\nstart 0\n139 x\n"), 422},
      {"over 256 KB", sending_json("Ann", "keys", shots + std::string(300000, '#')), 413},
  };
  for (const Case& c : cases) {
    const Answer a = post(*client, c.body);
    EXPECT_EQ(a.status, c.status) << c.what << ": " << a.text;
    // is_object() comes first because looking up a key in a discarded value throws. Stopping here
    // also keeps the next line from reading an error that is not there.
    ASSERT_TRUE(a.body.is_object() && a.body["error"].is_string()) << c.what << ": " << a.text;
    const std::string why = a.body["error"];
    EXPECT_TRUE(!why.empty() && why.back() == '.' && why.find('\n') == std::string::npos)
        << c.what << ": " << why;
  }
  // All four modes are asked, since a wrongly stored game could have landed in any of them.
  for (int mode = 1; mode <= 4; ++mode)
    EXPECT_TRUE(board_ids(*client, "mode=" + std::to_string(mode)).empty()) << mode;

  // A name of 16 characters, not bytes, enters.
  const Answer sixteen = post(*client, sending_json("Åsa Øberg-Ñúñez!", "keys", shots));
  // The five accented letters take two bytes each, so these 16 characters are 21 bytes. Since the
  // same keys were in many refused sendings above, 201 rather than 200 also shows that none of
  // those was kept.
  EXPECT_EQ(sixteen.status, 201) << sixteen.text;
}

TEST_F(BoardApi, RefusesBadQueriesWithOneSentence) {
  ASSERT_TRUE(board.listening()) << dir.read("board.err");
  struct Case {
    std::string path;
    int status;
  };
  // Values just outside the range, such as modes 0 and 5 or limits 0 and 101, and near misses:
  // "1x" starts with a number, and 2027-02-30 has the right shape but is no date. The 21-digit id
  // does not fit in 64 bits and must still be a plain 404.
  const std::vector<Case> cases{
      {"/api/board", 400},
      {"/api/board?mode=0", 400},
      {"/api/board?mode=5", 400},
      {"/api/board?mode=x", 400},
      {"/api/board?mode=1&limit=0", 400},
      {"/api/board?mode=1&limit=101", 400},
      {"/api/board?mode=1&limit=1x", 400},
      {"/api/board?mode=1&day=2027-02-30", 400},
      {"/api/board?mode=1&day=yesterday", 400},
      {"/api/games/0.keys", 404},
      {"/api/games/99.keys", 404},
      {"/api/games/999999999999999999999.keys", 404},
      {"/api/nothing", 404},
  };
  for (const Case& c : cases) {
    const Answer a = get(*client, c.path);
    EXPECT_EQ(a.status, c.status) << c.path << ": " << a.text;
    EXPECT_TRUE(a.body.is_object() && a.body["error"].is_string()) << c.path << ": " << a.text;
  }
  // The database is empty, so there is no entry 5, and that is answered before the token is
  // judged: 404, not 403.
  EXPECT_EQ(answer_of(client->Delete("/api/games/5", "{\"token\":\"x\"}", json_type)).status, 404);
}

TEST(BoardLimit, AnAddressPastItsSendingsAMinuteIsToldTooMany) {
  ScratchDir dir(false);
  BoardServer board(dir, {"--limit", "2"});
  ASSERT_TRUE(board.listening()) << dir.read("board.err");
  auto client = board.client();
  const std::string body = sending_json("Ann", "keys", keys_file("game_shots"));
  EXPECT_EQ(post(*client, body).status, 201);
  // The repeat stores nothing new but still counts as a sending, which is why the third one is
  // over the limit of 2.
  EXPECT_EQ(post(*client, body).status, 200);
  const Answer third = post(*client, body);
  EXPECT_EQ(third.status, 429) << third.text;
  // Reading is never limited.
  EXPECT_EQ(get(*client, "/api/board?mode=4").status, 200);
}

TEST(BoardSite, ServesThePagesFilesBesideTheApi) {
  ScratchDir dir(false);
  // The folder has to exist before the server starts: a --site that is not there is refused as a
  // bad command line.
  std::filesystem::create_directory(dir / "site");
  dir.write("site/index.html", "<p>the page</p>\n");
  BoardServer board(dir, {"--limit", "0", "--site", (dir / "site").string()});
  ASSERT_TRUE(board.listening()) << dir.read("board.err");
  auto client = board.client();
  const httplib::Result page = client->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(page->body, "<p>the page</p>\n");
  EXPECT_EQ(get(*client, "/api/day").status, 200);
  EXPECT_EQ(client->Get("/nothing.html")->status, 404);
}

TEST(BoardStart, EntriesOutliveTheServer) {
  ScratchDir dir(false);
  int64_t id = 0;
  {
    // The inner block stops the first server before the second opens the same board.sqlite in dir.
    // Only the id is carried over, as the new server has its own port.
    BoardServer board(dir);
    ASSERT_TRUE(board.listening()) << dir.read("board.err");
    const Answer a = post(*board.client(), sending_json("Ann", "keys", keys_file("game_shots")));
    ASSERT_EQ(a.status, 201) << a.text;
    id = a.body["id"];
  }
  BoardServer again(dir);
  ASSERT_TRUE(again.listening()) << dir.read("board.err");
  EXPECT_EQ(board_ids(*again.client(), "mode=4"), std::vector<int64_t>{id});
}

// A bad command line: one line, a non-zero exit, no server.
TEST(BoardStart, RefusesABadCommandLineInOneLine) {
  ScratchDir dir(false);
  // Options unknown, without a value, or with one out of range (70000 is above the highest port,
  // 65535), then folders and databases that cannot be opened.
  const std::vector<std::vector<std::string>> cases{
      {"--bogus"},
      {"--listen"},
      {"--listen", "nowhere"},
      {"--listen", "127.0.0.1:70000"},
      {"--listen", "127.0.0.1:-1"},
      {"--limit", "many"},
      {"--limit", "-1"},
      {"--site", (dir / "none").string()},
      {"--db", (dir / "no" / "such" / "folder.sqlite").string()},
      {"--db", "postgresql://nobody@127.0.0.1:1/none"},
  };
  for (const auto& args : cases) {
    std::vector<std::string> argv{FLUMB_BOARD_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    Process p(argv, dir.path(), environment_with({}), dir / "out", dir / "err");
    const int status = p.wait(std::chrono::seconds(20));
    const std::string err = dir.read("err");
    EXPECT_NE(status, 0) << args.front();
    // -1 means that the program was still running after 20 seconds. It would pass the check for
    // non-zero above, so it is ruled out separately.
    EXPECT_NE(status, -1) << args.front() << " still runs";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << args.front() << ": " << err;
    // rfind with position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(err.rfind("flumberdash-board: ", 0), 0u) << err;
  }
}

}  // namespace
