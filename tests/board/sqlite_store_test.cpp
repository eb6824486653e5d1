// The SQLite store: the ranking and the places, one entry a digest, the day's
// start kept, and the schema made once and refused when newer.
#include "board/sqlite_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "support/run_support.h"

namespace {

// Name, token hash and keys are all derived from the digest, so a check can tell from any one of
// them which entry it got back.
NewEntry entry_of(const std::string& digest, int mode, int level, uint32_t ticks,
                  bool day_game = false) {
  NewEntry e;
  e.name = "n" + digest;
  e.mode = mode;
  e.level = level;
  e.ticks = ticks;
  e.digest = digest;
  e.token_hash = "hash of " + digest;
  e.keys = "keys of " + digest;
  e.day = "2027-01-03";
  e.day_game = day_game;
  return e;
}

// Undoes the "n" that entry_of puts before the digest, so it fits only entries made there;
// substr(1) would throw on an empty name.
std::vector<std::string> digests_of(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  for (const Entry& e : entries) names.push_back(e.name.substr(1));
  return names;
}

TEST(SqliteStore, RanksByLevelThenTicksThenTheEarlierEntry) {
  ScratchDir dir(false);
  auto store = open_sqlite_store((dir / "b.sqlite").string());
  // Sent in this order; ranked as the letters say.
  const std::vector<NewEntry> sent{
      entry_of("c", 2, 3, 900),     entry_of("a", 2, 4, 5000), entry_of("d", 2, 3, 900),
      entry_of("b", 2, 3, 800),     entry_of("e", 2, 1, 0),    entry_of("x", 1, 9, 1, true),
      entry_of("f", 2, 1, 0, true),
  };
  // Kept in the order of sending, so stored[i] is the entry made from sent[i]; the places and the
  // ids below rely on that index.
  std::vector<Entry> stored;
  for (const NewEntry& n : sent) stored.push_back(store->insert(n));
  EXPECT_EQ(digests_of(store->top(2, std::nullopt, 10)),
            (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
  EXPECT_EQ(digests_of(store->top(2, std::nullopt, 2)), (std::vector<std::string>{"a", "b"}));
  // Every entry carries this day, but only those marked as day games count for it: f in mode 2,
  // while x is in mode 1.
  EXPECT_EQ(digests_of(store->top(2, std::string("2027-01-03"), 10)),
            std::vector<std::string>{"f"});
  EXPECT_TRUE(store->top(2, std::string("2027-01-04"), 10).empty());
  // In the order of sending: c is 3rd, a 1st, d 4th behind its equal c because it came later, b
  // 2nd and e 5th. x is 1st in its own mode, and f, a day game, is still placed 6th among all of
  // mode 2.
  const std::vector<int64_t> places{3, 1, 4, 2, 5, 1, 6};
  for (size_t i = 0; i < stored.size(); ++i)
    EXPECT_EQ(store->place_of(stored[i]), places[i]) << sent[i].digest;

  // One entry a digest: the second sending of it gets the first's entry.
  NewEntry again = entry_of("c", 4, 9, 1);
  // This sending would beat the first on level and ticks, so level 3 and the old token hash below
  // show that nothing was overwritten.
  again.token_hash = "another";
  const Entry first = store->insert(again);
  EXPECT_EQ(first.id, stored[0].id);
  EXPECT_EQ(first.level, 3);
  EXPECT_EQ(first.token_hash, "hash of c");
  EXPECT_EQ(store->find_by_digest("c")->id, stored[0].id);
  EXPECT_FALSE(store->find_by_digest("z"));

  EXPECT_EQ(store->keys_of(stored[1].id), "keys of a");
  // The wrong token must leave the entry in place, or the removal with the right one on the next
  // line would find nothing.
  EXPECT_FALSE(store->remove(stored[1].id, "hash of b"));
  EXPECT_TRUE(store->remove(stored[1].id, "hash of a"));
  EXPECT_FALSE(store->entry(stored[1].id));
  EXPECT_FALSE(store->keys_of(stored[1].id));
}

uint32_t draw_seven() {
  return 7;
}
uint32_t draw_nine() {
  return 9;
}

TEST(SqliteStore, KeepsItsEntriesAndTheDaysStartAcrossOpenings) {
  ScratchDir dir(false);
  const std::string path = (dir / "b.sqlite").string();
  {
    // The inner block closes the store at its end, so what is checked after it comes from the
    // file. Two draws with different values show whether a stored start was used or a new one
    // drawn.
    auto store = open_sqlite_store(path);
    store->insert(entry_of("a", 1, 2, 30));
    EXPECT_EQ(store->day_start("2027-01-03", draw_seven), 7u);
    EXPECT_EQ(store->day_start("2027-01-03", draw_nine), 7u);
  }
  auto store = open_sqlite_store(path);
  // An assertion that ends the test here, since front() on an empty list is undefined.
  ASSERT_EQ(store->top(1, std::nullopt, 10).size(), 1u);
  const Entry e = store->top(1, std::nullopt, 10).front();
  EXPECT_EQ(e.name, "na");
  EXPECT_EQ(e.ticks, 30u);
  EXPECT_EQ(e.sent.size(), 20u) << e.sent;
  EXPECT_EQ(store->day_start("2027-01-03", draw_nine), 7u);
  EXPECT_EQ(store->day_start("2027-01-04", draw_nine), 9u);
}

TEST(SqliteStore, RefusesADatabaseOfANewerBoardOrNoneAtAll) {
  ScratchDir dir(false);
  const std::string newer = (dir / "newer.sqlite").string();
  // Opening creates the file with its schema, and reset closes it at once, before a second
  // connection changes its version.
  open_sqlite_store(newer).reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(newer.c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_THROW(open_sqlite_store(newer), std::runtime_error);

  // SQLite reads a file's header only when it is first used, so junk like this can pass the bare
  // open and fail at the first statement.
  dir.write("junk.sqlite", std::string(8192, 'j'));
  EXPECT_THROW(open_sqlite_store((dir / "junk.sqlite").string()), std::runtime_error);
  EXPECT_THROW(open_sqlite_store((dir / "none" / "b.sqlite").string()), std::runtime_error);
}

}  // namespace
