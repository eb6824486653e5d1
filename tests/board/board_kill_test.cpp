// The board killed (kill -9) at random moments of sendings: each entry is
// stored whole or not at all, and the board starts again cleanly on its file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <future>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <variant>

#include "board/board_support.h"
#include "board/sending.h"

using nlohmann::json;

namespace {

std::string game_started_at(uint32_t start) {
  KeyScript script =
      std::get<KeyScript>(parse_key_script(source_file("tests/replay/game_level_complete.keys")));
  script.start_tick = start;
  return write_key_script(script);
}

std::string integrity_of(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

TEST(BoardKill, AnEntryIsStoredWholeOrNotAtAll) {
  ScratchDir dir(false);
  using clock = std::chrono::steady_clock;
  const std::string body_type = "application/json";

  // How long one sending takes, judged and stored; the kills fall anywhere in it.
  auto full = clock::duration::zero();
  {
    BoardServer board(dir);
    ASSERT_TRUE(board.listening()) << dir.read("board.err");
    auto client = board.client();
    for (uint32_t start = 1; start <= 3; ++start) {
      const auto t0 = clock::now();
      const auto r = client->Post("/api/games", sending_json("Ann", "keys", game_started_at(start)),
                                  body_type);
      ASSERT_TRUE(r && r->status == 201) << (r ? r->body : "no answer");
      full = std::max(full, clock::now() - t0);
    }
  }

  // The kills home in on the commit: later after an entry was lost, sooner after
  // one was stored, so a machine whose load changes still lands on both sides.
  float scale = 1.0f;
  std::mt19937 random(2027);
  std::map<uint32_t, std::string> sent;  // start tick: the keys sent killed
  int kills = 0, stored = 0, lost = 0;
  const auto give_up = clock::now() + std::chrono::seconds(120);
  for (uint32_t start = 100;
       start < 400 && (kills < 30 || stored == 0 || lost == 0) && clock::now() < give_up; ++start) {
    BoardServer board(dir);
    ASSERT_TRUE(board.listening()) << "after " << kills << " kills: " << dir.read("board.err");
    const std::string keys = game_started_at(start);
    auto client = board.client();
    auto sending = std::async(std::launch::async, [&] {
      return client->Post("/api/games", sending_json("Ann", "keys", keys), body_type);
    });
    const auto delay = std::chrono::duration_cast<std::chrono::microseconds>(
        full * scale * std::uniform_int_distribution<int>(20, 120)(random) / 100);
    std::this_thread::sleep_for(delay);
    board.kill_now();
    ++kills;
    sending.wait();
    sent[start] = keys;

    // Again on the same file: the keys are either the entry they were, whole,
    // or none, and judged as new.
    BoardServer again(dir);
    ASSERT_TRUE(again.listening()) << dir.read("board.err");
    auto check = again.client();
    const auto r = check->Post("/api/games", sending_json("Bob", "keys", keys), body_type);
    ASSERT_TRUE(r) << "no answer after a kill";
    ASSERT_TRUE(r->status == 200 || r->status == 201) << r->status << " " << r->body;
    (r->status == 200 ? stored : lost)++;
    scale *= r->status == 200 ? 0.9f : 1.1f;
    const json entry = json::parse(r->body);
    EXPECT_EQ(entry["level"], 2);
    EXPECT_EQ(entry["mode"], 4);
    const auto back =
        check->Get("/api/games/" + std::to_string(entry["id"].get<int64_t>()) + ".keys");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->body, keys);
  }
  std::printf("%d kills: %d entries were stored, %d were not\n", kills, stored, lost);
  EXPECT_GT(stored, 0);
  EXPECT_GT(lost, 0);
  EXPECT_EQ(integrity_of((dir / "board.sqlite").string()), "ok");
  RecordProperty("kills", kills);
}

}  // namespace
