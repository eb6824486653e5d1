#include "board/postgres_store.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include "board/postgres_pool.h"
#include "board/store.h"
#include "postgres/postgres_support.h"

namespace {

using namespace std::chrono_literals;

NewEntry new_entry(const std::string& digest, int mode, int level, uint32_t ticks,
                   bool day_game = false, const std::string& day = "2027-01-03") {
  NewEntry e;
  e.name = "player";
  e.mode = mode;
  e.level = level;
  e.ticks = ticks;
  e.digest = digest;
  e.token_hash = "token-of-" + digest;
  e.keys = "keys of " + digest + "\n";
  e.day = day;
  e.day_game = day_game;
  return e;
}

std::vector<std::string> digests_of(const std::vector<Entry>& entries, BoardStore& store) {
  std::vector<std::string> digests;
  for (const Entry& e : entries) {
    const std::string keys = store.keys_of(e.id).value_or("");
    digests.push_back(keys.substr(8, keys.size() - 9));
  }
  return digests;
}

// Runs body on threads that all start at the same moment.
void run_together(int threads, const std::function<void(int)>& body) {
  std::atomic<int> waiting{threads};
  std::vector<std::thread> running;
  for (int t = 0; t < threads; ++t) {
    running.emplace_back([&, t] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      body(t);
    });
  }
  for (std::thread& t : running) t.join();
}

using PostgresStore = WithPostgres;

TEST_F(PostgresStore, KeepsAnEntryAsSentAndRanksItsMode) {
  const auto store = open_postgres_store(pg->create_database("board"));
  NewEntry odd = new_entry("odd", 2, 3, 900);
  odd.name = R"(O'Brien "\" ü;--)";
  odd.keys = "line one\nline 'two' \\ three\n";
  const Entry stored = store->insert(odd);
  EXPECT_EQ(stored.name, odd.name);
  EXPECT_EQ(stored.mode, 2);
  EXPECT_EQ(stored.level, 3);
  EXPECT_EQ(stored.ticks, 900U);
  EXPECT_EQ(stored.token_hash, odd.token_hash);
  EXPECT_EQ(stored.day, "2027-01-03");
  EXPECT_TRUE(std::regex_match(stored.sent, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
      << stored.sent;
  EXPECT_EQ(store->keys_of(stored.id), odd.keys);
  EXPECT_EQ(store->entry(stored.id)->name, odd.name);
  EXPECT_EQ(store->find_by_digest("odd")->id, stored.id);
  EXPECT_FALSE(store->find_by_digest("none"));
  EXPECT_FALSE(store->entry(stored.id + 1000));
  EXPECT_FALSE(store->keys_of(stored.id + 1000));

  // Higher level first, then fewer ticks, then the earlier entry; other modes apart.
  for (const NewEntry& e : {new_entry("slow", 1, 5, 3000), new_entry("low", 1, 2, 100),
                            new_entry("fast", 1, 5, 1000), new_entry("high", 1, 7, 9000),
                            new_entry("tied", 1, 5, 1000), new_entry("other", 3, 9, 1)}) {
    store->insert(e);
  }
  const std::vector<Entry> best = store->top(1, std::nullopt, 10);
  EXPECT_EQ(digests_of(best, *store),
            (std::vector<std::string>{"high", "fast", "tied", "slow", "low"}));
  for (size_t i = 0; i < best.size(); ++i) EXPECT_EQ(store->place_of(best[i]), int64_t(i + 1));
  EXPECT_EQ(store->top(1, std::nullopt, 2).size(), 2U);
  EXPECT_EQ(store->place_of(stored), 1);
}

TEST_F(PostgresStore, DayBoardHoldsThatDaysGamesOnly) {
  const auto store = open_postgres_store(pg->create_database("board"));
  for (const NewEntry& e :
       {new_entry("today", 1, 2, 500, true), new_entry("today-better", 1, 4, 800, true),
        new_entry("today-free", 1, 9, 100, false),
        new_entry("yesterday", 1, 9, 100, true, "2027-01-02"),
        new_entry("today-mode2", 2, 9, 100, true)}) {
    store->insert(e);
  }
  EXPECT_EQ(digests_of(store->top(1, std::string("2027-01-03"), 10), *store),
            (std::vector<std::string>{"today-better", "today"}));
  EXPECT_TRUE(store->top(1, std::string("2027-01-04"), 10).empty());
  EXPECT_EQ(store->top(1, std::nullopt, 10).size(), 4U);
}

TEST_F(PostgresStore, RemovesAnEntryOnlyWithItsToken) {
  const auto store = open_postgres_store(pg->create_database("board"));
  const Entry e = store->insert(new_entry("mine", 1, 3, 300));
  EXPECT_FALSE(store->remove(e.id, "token-of-someone-else"));
  EXPECT_FALSE(store->remove(e.id + 1, e.token_hash));
  EXPECT_TRUE(store->entry(e.id));
  EXPECT_TRUE(store->remove(e.id, e.token_hash));
  EXPECT_FALSE(store->entry(e.id));
  EXPECT_FALSE(store->keys_of(e.id));
  EXPECT_FALSE(store->remove(e.id, e.token_hash));
  // Its keys may come again, as a new entry.
  EXPECT_NE(store->insert(new_entry("mine", 1, 3, 300)).id, e.id);
}

TEST_F(PostgresStore, ServersStartingTogetherMakeTheTablesOnce) {
  const std::string address = pg->create_database("board");
  std::atomic<int> failed{0};
  std::vector<std::unique_ptr<BoardStore>> stores(8);
  run_together(8, [&](int t) {
    try {
      stores[t] = open_postgres_store(address);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      failed.fetch_add(1);
    }
  });
  ASSERT_EQ(failed.load(), 0);
  stores[0]->insert(new_entry("kept", 1, 2, 3));
  // Opening again migrates nothing and keeps what is there.
  EXPECT_TRUE(open_postgres_store(address)->find_by_digest("kept"));
  EXPECT_EQ(pg->query("board", "SELECT count(*) FROM board_schema"), "1");
}

TEST_F(PostgresStore, SameKeysSentAtOnceToTwoServersMakeOneEntry) {
  const std::string address = pg->create_database("board");
  const std::unique_ptr<BoardStore> servers[] = {open_postgres_store(address),
                                                 open_postgres_store(address)};
  constexpr int games = 20, threads = 16;
  std::vector<std::set<int64_t>> ids(games);
  std::mutex ids_mutex;
  run_together(threads, [&](int t) {
    for (int g = 0; g < games; ++g) {
      const Entry e = servers[t % 2]->insert(new_entry("game" + std::to_string(g), 1, 2, 50));
      const std::lock_guard lock(ids_mutex);
      ids[g].insert(e.id);
    }
  });
  for (int g = 0; g < games; ++g) EXPECT_EQ(ids[g].size(), 1U) << "game" << g;
  EXPECT_EQ(pg->query("board", "SELECT count(*) FROM entries"), std::to_string(games));
}

// Many requests at once share a few connections: many boards fit the
// database's limit of connections.
TEST_F(PostgresStore, HoldsAFewConnectionsHoweverManyAsk) {
  const auto store = open_postgres_store(pg->create_database("board"));
  store->insert(new_entry("one", 1, 2, 3));
  std::atomic<int> answered{0};
  run_together(48, [&](int /*t*/) {
    for (int i = 0; i < 50; ++i) {
      if (store->top(1, std::nullopt, 10).size() == 1) answered.fetch_add(1);
    }
  });
  EXPECT_EQ(answered.load(), 48 * 50);
  EXPECT_LE(pg->connections_made("board"), 16) << "connections opened and closed again";
}

std::atomic<uint32_t> draws{0};
uint32_t draw_next() {
  return 1000 + draws.fetch_add(1);
}

TEST_F(PostgresStore, DaysStartIsDrawnOnceForEveryServer) {
  const std::string address = pg->create_database("board");
  const std::unique_ptr<BoardStore> servers[] = {open_postgres_store(address),
                                                 open_postgres_store(address)};
  std::vector<uint32_t> starts(16);
  run_together(16, [&](int t) { starts[t] = servers[t % 2]->day_start("2027-01-03", draw_next); });
  EXPECT_EQ(std::set<uint32_t>(starts.begin(), starts.end()).size(), 1U);
  const uint32_t drawn = draws.load();
  EXPECT_EQ(servers[1]->day_start("2027-01-03", draw_next), starts[0]);
  EXPECT_EQ(draws.load(), drawn) << "a day that has its tick draws none";
  EXPECT_NE(servers[0]->day_start("2027-01-04", draw_next), starts[0]);
}

TEST_F(PostgresStore, UnavailableWhileTheDatabaseIsAwayAndServedWhenBack) {
  const std::string address = pg->create_database("board");
  const auto store = open_postgres_store(address);
  const Entry before = store->insert(new_entry("before", 1, 2, 3));

  pg->stop();
  const std::vector<std::function<void()>> calls = {
      [&] { store->insert(new_entry("during", 1, 2, 3)); },
      [&] { store->find_by_digest("before"); },
      [&] { store->place_of(before); },
      [&] { store->top(1, std::nullopt, 10); },
      [&] { store->top(1, std::string("2027-01-03"), 10); },
      [&] { store->entry(before.id); },
      [&] { store->keys_of(before.id); },
      [&] { store->remove(before.id, before.token_hash); },
      [&] { store->day_start("2027-01-03", draw_next); },
  };
  for (size_t i = 0; i < calls.size(); ++i) EXPECT_THROW(calls[i](), StoreUnavailable) << i;
  EXPECT_THROW(open_postgres_store(address), std::runtime_error);

  pg->start();
  EXPECT_EQ(store->top(1, std::nullopt, 10).size(), 1U);
  EXPECT_FALSE(store->find_by_digest("during"));
  EXPECT_TRUE(store->entry(before.id));
  EXPECT_EQ(store->insert(new_entry("after", 1, 2, 3)).name, "player");
}

// A frozen server never answers, nor does the kernel let its connections go:
// each call gives up at its deadline, and the connection with it.
TEST_F(PostgresStore, UnavailableInTimeWhileTheDatabaseIsFrozenAndServedAfter) {
  const std::string address = pg->create_database("board");
  // One store with its statements prepared, one that has yet to prepare them.
  const std::unique_ptr<BoardStore> prepared = open_postgres_store(address, 1s);
  const std::unique_ptr<BoardStore> unprepared = open_postgres_store(address, 1s);
  const Entry before = prepared->insert(new_entry("before", 1, 2, 3));
  ASSERT_TRUE(prepared->find_by_digest("before"));
  const int connections = pg->connections_made("board");

  // Each call answers on a thread of its own, which outlives the frozen server.
  const auto answer_of = [](const std::function<void()>& call) {
    return std::async(std::launch::async, [call]() -> std::string {
      try {
        call();
        return "answered";
      } catch (const StoreUnavailable& e) {
        return e.what();
      }
    });
  };
  std::future<std::string> answers[2];
  {
    const FrozenServer frozen(*pg);
    answers[0] = answer_of([&] { prepared->find_by_digest("before"); });
    answers[1] = answer_of([&] { unprepared->top(1, std::nullopt, 10); });
    for (std::future<std::string>& a : answers) {
      ASSERT_EQ(a.wait_for(4s), std::future_status::ready) << "a call waits on a frozen server";
    }
  }
  for (std::future<std::string>& a : answers) {
    const std::string why = a.get();
    EXPECT_NE(why.find("no answer"), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
  }

  EXPECT_TRUE(prepared->find_by_digest("before"));
  EXPECT_EQ(unprepared->top(1, std::nullopt, 10).size(), 1U);
  EXPECT_TRUE(prepared->entry(before.id));
  EXPECT_EQ(pg->connections_made("board"), connections + 2)
      << "a connection that gave no answer is never used again";
}

// Of several statements the failing one is seen wherever it stands, and a
// refused statement leaves the connection ready for the next.
TEST_F(PostgresStore, SeesEveryStatementsFailureAndGoesOn) {
  PostgresPool pool(pg->create_database("board"));
  pool.use([](PgConnection& c) {
    for (const char* sql : {"SELECT nosuch; SELECT 1", "SELECT 1; SELECT nosuch",
                            "SELECT 1; SELECT nosuch; SELECT 2"}) {
      try {
        run_statements(c, sql);
        ADD_FAILURE() << sql << " ran";
      } catch (const StoreUnavailable& e) {
        EXPECT_NE(std::string(e.what()).find("nosuch"), std::string::npos) << e.what();
      }
      EXPECT_EQ(PQgetvalue(run_statement(c, "SELECT 2").get(), 0, 0), std::string("2")) << sql;
    }
    EXPECT_THROW(run_statement(c, "SELECT $1::int", {"x"}), StoreUnavailable);
    EXPECT_EQ(PQgetvalue(run_statement(c, "SELECT $1::int", {"3"}).get(), 0, 0), std::string("3"));
  });
}

TEST_F(PostgresStore, RefusesTablesOfANewerBoard) {
  const std::string address = pg->create_database("board");
  open_postgres_store(address);
  pg->query("board", "UPDATE board_schema SET version = 99");
  try {
    open_postgres_store(address);
    ADD_FAILURE() << "opened";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("newer board"), std::string::npos) << e.what();
  }
}

TEST(PostgresAddress, RefusedInOneLineThatNeverShowsThePassword) {
  // Port 1 of loopback: nothing listens, so the connection is refused at once.
  for (const char* address :
       {"postgresql://board:s3cret@[::1", "postgresql://board:s3cret@127.0.0.1:1/board",
        "postgresql://board:s3cret@127.0.0.1:1/board?nosuch=1",
        "postgresql://board:s3cret@127.0.0.1:1/board?connect_timeout=x",
        "postgres://board:s3cret@127.0.0.1:1/board"}) {
    try {
      open_store(address);
      ADD_FAILURE() << address << " opened";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
      EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
      EXPECT_FALSE(message.empty());
    }
  }
}

}  // namespace
