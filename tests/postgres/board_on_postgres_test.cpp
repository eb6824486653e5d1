#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <thread>

#include "board/board_support.h"
#include "postgres/postgres_support.h"

using nlohmann::json;

namespace {

struct Answer {
  int status = 0;
  json body;
};

Answer post_game(httplib::Client& c, const std::string& keys) {
  const httplib::Result r =
      c.Post("/api/games", sending_json("racer", "keys", keys), "application/json");
  if (!r) return {-1, json()};
  return {r->status, json::parse(r->body, nullptr, false)};
}

Answer get(httplib::Client& c, const std::string& path) {
  const httplib::Result r = c.Get(path);
  if (!r) return {-1, json()};
  return {r->status, json::parse(r->body, nullptr, false)};
}

// The ids on a mode's board, as one server answers it.
std::set<int64_t> ids_on_board(httplib::Client& c, int mode) {
  std::set<int64_t> ids;
  const Answer a = get(c, "/api/board?mode=" + std::to_string(mode) + "&limit=100");
  EXPECT_EQ(a.status, 200);
  for (const json& e : a.body["entries"]) ids.insert(e["id"].get<int64_t>());
  return ids;
}

using BoardOnPostgres = WithPostgres;

// Every game is sent to both servers at the same moment, by many clients at
// once: each game is one entry, made by one server and given back by the other.
TEST_F(BoardOnPostgres, TwoServersLoseNoEntryAndDoubleNone) {
  const std::string db = pg->create_database("board");
  // The same database under libpq's other scheme.
  const std::string also = "postgres" + db.substr(std::string_view("postgresql").size());
  const BoardServer servers[] = {BoardServer(db), BoardServer(also)};
  for (const BoardServer& s : servers) {
    EXPECT_NE(s.line().find("(PostgreSQL)"), std::string::npos) << s.line();
    EXPECT_EQ(s.line().find("host="), std::string::npos) << s.line();
  }
  constexpr int games = 24, clients = 8;
  struct Sent {
    std::vector<int> statuses;
    std::set<int64_t> ids;
  };
  std::vector<Sent> sent(games);
  std::mutex sent_mutex;
  std::vector<std::thread> running;
  for (int t = 0; t < clients; ++t) {
    running.emplace_back([&, t] {
      const auto c = servers[t % 2].client();
      for (int g = t / 2; g < games; g += clients / 2) {
        const Answer a = post_game(*c, stored_game("replay/game_over.keys", 1000 + 37 * g));
        const std::lock_guard lock(sent_mutex);
        sent[g].statuses.push_back(a.status);
        if (a.body.is_object() && a.body.contains("id"))
          sent[g].ids.insert(a.body["id"].get<int64_t>());
      }
    });
  }
  for (std::thread& t : running) t.join();

  std::set<int64_t> all;
  for (int g = 0; g < games; ++g) {
    std::multiset<int> statuses(sent[g].statuses.begin(), sent[g].statuses.end());
    EXPECT_EQ(statuses, (std::multiset<int>{200, 201})) << "game " << g;
    EXPECT_EQ(sent[g].ids.size(), 1U) << "game " << g;
    all.insert(sent[g].ids.begin(), sent[g].ids.end());
  }
  EXPECT_EQ(all.size(), size_t(games));
  for (const BoardServer& s : servers) EXPECT_EQ(ids_on_board(*s.client(), 3), all);
  EXPECT_EQ(pg->query("board", "SELECT count(*) FROM entries"), std::to_string(games));
}

TEST_F(BoardOnPostgres, AnswersUnavailableWhileTheDatabaseIsAwayAndServesWhenBack) {
  const BoardServer board(pg->create_database("board"));
  const auto c = board.client();
  ASSERT_EQ(post_game(*c, stored_game("replay/game_over.keys", 5)).status, 201);
  const Answer day = get(*c, "/api/day");
  ASSERT_EQ(day.status, 200);

  pg->stop();
  for (const std::string path : {"/api/board?mode=3", "/api/day", "/api/games/1.keys"}) {
    const Answer a = get(*c, path);
    EXPECT_EQ(a.status, 503) << path;
    EXPECT_TRUE(a.body.is_object() && a.body["error"].is_string()) << path;
  }
  EXPECT_EQ(post_game(*c, stored_game("replay/game_over.keys", 6)).status, 503);

  pg->start();
  EXPECT_EQ(ids_on_board(*c, 3).size(), 1U) << "nothing of the sending while away was kept";
  EXPECT_EQ(get(*c, "/api/day").body, day.body);
  EXPECT_EQ(post_game(*c, stored_game("replay/game_over.keys", 6)).status, 201);
  EXPECT_EQ(ids_on_board(*c, 3).size(), 2U);
}

}  // namespace
