// The database out of reach, at each step of a request: 503 with one sentence,
// and nothing stored; back to answering once it is back.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "board/board_api.h"
#include "board/board_support.h"
#include "board/sqlite_store.h"

namespace {

// A store in front of a real one that fails each call of one kind while told to.
class FlakyStore : public BoardStore {
 public:
  // Holds only a reference, so the real store must outlive this one.
  explicit FlakyStore(BoardStore& real) : real_(real) {}
  // Atomic because the test's thread sets it while the server's threads read it. The value -1
  // matches no call, so everything passes through.
  std::atomic<int> failing{-1};  // the call that fails: 0 find, 1 insert, 2 place, 3 top, 4 day

  std::optional<Entry> find_by_digest(const std::string& digest) override {
    fail_at(0);
    return real_.find_by_digest(digest);
  }
  Entry insert(const NewEntry& entry) override {
    // Failing comes before forwarding, here as in the other calls, so a failed insert never
    // reaches the real database.
    fail_at(1);
    return real_.insert(entry);
  }
  int64_t place_of(const Entry& entry) override {
    fail_at(2);
    return real_.place_of(entry);
  }
  std::vector<Entry> top(int mode, const std::optional<std::string>& day, int limit) override {
    fail_at(3);
    return real_.top(mode, day, limit);
  }
  std::optional<Entry> entry(int64_t id) override { return real_.entry(id); }
  std::optional<std::string> keys_of(int64_t id) override { return real_.keys_of(id); }
  bool remove(int64_t id, const std::string& token_hash) override {
    return real_.remove(id, token_hash);
  }
  uint32_t day_start(const std::string& day, uint32_t (*draw)()) override {
    fail_at(4);
    return real_.day_start(day, draw);
  }

 private:
  void fail_at(int call) const {
    if (failing == call) throw StoreUnavailable("the database is out of reach");
  }
  BoardStore& real_;
};

TEST(BoardStore, OutOfReachIsA503AndNothingHalfWritten) {
  ScratchDir dir(false);
  auto real = open_sqlite_store((dir / "b.sqlite").string());
  FlakyStore store(*real);
  Judge judge(FLUMB_BINARY, 2);
  SendingLimit limit(0);
  Board board{store, judge, limit};
  httplib::Server server;
  add_board_api(server, board);
  // Binding before the serving thread starts gives the port at once, and the client can connect
  // without waiting for the server to be ready.
  const int port = server.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  std::thread serving([&] { server.listen_after_bind(); });
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(30);

  const std::string sending =
      sending_json("Ann", "keys", source_file("tests/replay/game_shots.keys"));
  struct Case {
    int failing;
    const char* method;
    const char* path;
  };
  // The same sending is tried three times, failing at the search for its digest, at the day's
  // start and at the insert. The two reads fail at the one call each depends on.
  const std::vector<Case> cases{{0, "POST", "/api/games"},
                                {4, "POST", "/api/games"},
                                {1, "POST", "/api/games"},
                                {3, "GET", "/api/board?mode=4"},
                                {4, "GET", "/api/day"}};
  for (const Case& c : cases) {
    store.failing = c.failing;
    const httplib::Result r = std::string(c.method) == "POST"
                                  ? client.Post(c.path, sending, "application/json")
                                  : client.Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, 503) << c.path << " failing at " << c.failing << ": " << r->body;
    // With exceptions off, a body that is not JSON parses to a discarded value; is_object is then
    // false, and the check fails with the body shown instead of throwing.
    const nlohmann::json body = nlohmann::json::parse(r->body, nullptr, false);
    EXPECT_TRUE(body.is_object() && body["error"].is_string()) << r->body;
    store.failing = -1;
    // Asks the real store directly, past the failing one. Mode 4 is where this sending lands, as
    // the last check shows, so an entry left by a failed request would appear here.
    EXPECT_TRUE(real->top(4, std::nullopt, 10).empty()) << "stored after failing at " << c.failing;
  }

  // Back: the same sending enters.
  const httplib::Result back = client.Post("/api/games", sending, "application/json");
  ASSERT_TRUE(back);
  // A 201 after the failed tries means that none of them left the digest behind, and the single
  // entry counted next confirms it.
  EXPECT_EQ(back->status, 201) << back->body;
  EXPECT_EQ(real->top(4, std::nullopt, 10).size(), 1u);
  // Stopping makes listen_after_bind return; without it the join would wait for ever.
  server.stop();
  serving.join();
}

}  // namespace
