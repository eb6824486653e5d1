// Every statement runs on its own, so each commits (or rolls back) whole
// before the call returns.
#include "board/sqlite_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The schema's versions, in order; user_version says how many have run.
const char* const migrations[] = {
    "CREATE TABLE entries ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " name TEXT NOT NULL,"
    " mode INTEGER NOT NULL,"
    " level INTEGER NOT NULL,"
    " ticks INTEGER NOT NULL,"
    " digest TEXT NOT NULL UNIQUE,"
    " token_hash TEXT NOT NULL,"
    " keys TEXT NOT NULL,"
    " sent TEXT NOT NULL,"
    " day TEXT NOT NULL,"
    " day_game INTEGER NOT NULL);"
    "CREATE INDEX entries_by_rank ON entries (mode, level DESC, ticks, id);"
    "CREATE INDEX day_games_by_rank ON entries (day, mode, level DESC, ticks, id)"
    " WHERE day_game = 1;"
    "CREATE TABLE days (day TEXT PRIMARY KEY, start INTEGER NOT NULL);",
};
// One step in the array makes this 1. A step's index is the version it starts from, so new steps
// go at the end.
constexpr int schema_version = static_cast<int>(std::size(migrations));

// entry_of reads these columns by position, so the order here and the indexes there must change
// together.
const char* const entry_columns = "id, name, mode, level, ticks, sent, day, day_game, token_hash";

// A connection and its statements, prepared once: parsing the SQL again cost
// a read of the board more than running it.
struct Connection {
  sqlite3* db = nullptr;
  // Keyed by the SQL text. The statements belong to this db and are finalized before it is closed.
  std::unordered_map<std::string, sqlite3_stmt*> prepared;
};

// A statement for the length of a scope. Built from a raw handle, it is finalized at the end;
// built from a Connection, it borrows the prepared one and gives it back reset. Two alive at once
// with the same SQL on one connection would share one cursor, so the first must end before the
// second is made.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) fail();
  }
  Statement(Connection& c, const std::string& sql) : db_(c.db), kept_(true) {
    auto known = c.prepared.find(sql);
    if (known == c.prepared.end()) {
      // A failed prepare throws before the emplace, so the map holds only statements that
      // compiled.
      if (sqlite3_prepare_v3(c.db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) !=
          SQLITE_OK)
        fail();
      known = c.prepared.emplace(sql, stmt_).first;
    }
    stmt_ = known->second;
  }
  ~Statement() {
    if (!kept_) {
      sqlite3_finalize(stmt_);
      return;
    }
    // A lookup that stops after its first row leaves the read open; the reset ends it, so an idle
    // connection holds no old snapshot. Bindings outlive a reset and are cleared separately.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& bind(int i, int64_t value) {
    if (sqlite3_bind_int64(stmt_, i, value) != SQLITE_OK) fail();
    return *this;
  }
  Statement& bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string need not outlive the
    // call. Parameters count from 1, columns from 0.
    if (sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      fail();
    return *this;
  }
  // True while there is a row.
  bool step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
  }
  int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string text(int column) const {
    // A NULL column reads as an empty string. The length comes from SQLite, so a zero byte inside
    // the text does not cut it short.
    const auto* p = sqlite3_column_text(stmt_, column);
    return p == nullptr ? std::string()
                        : std::string(reinterpret_cast<const char*>(p),
                                      static_cast<size_t>(sqlite3_column_bytes(stmt_, column)));
  }

 private:
  [[noreturn]] void fail() const {
    throw StoreUnavailable(std::string("the database failed: ") + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  bool kept_ = false;
  sqlite3_stmt* stmt_ = nullptr;
};

Entry entry_of(const Statement& s) {
  Entry e;
  e.id = s.integer(0);
  e.name = s.text(1);
  e.mode = static_cast<int>(s.integer(2));
  e.level = static_cast<int>(s.integer(3));
  e.ticks = static_cast<uint32_t>(s.integer(4));
  e.sent = s.text(5);
  e.day = s.text(6);
  e.day_game = s.integer(7) != 0;
  e.token_hash = s.text(8);
  return e;
}

void run(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // The message is SQLite's own allocation: it is copied first, then freed, before the throw.
    const std::string why = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    throw std::runtime_error(why);
  }
}

int user_version(sqlite3* db) {
  Statement s(db, "PRAGMA user_version");
  return s.step() ? static_cast<int>(s.integer(0)) : 0;
}

// Each step and its new version commit together: a board killed in the middle
// of a migration starts again from the last whole step.
void migrate(sqlite3* db) {
  // A new file has version 0: step 0 runs, the version becomes 1, and the loop ends. A file
  // already at 1 skips the loop.
  for (int version = user_version(db); version < schema_version; ++version) {
    run(db, "BEGIN IMMEDIATE");
    try {
      // Read again under the write lock: another process may have run this step since the loop
      // read the version. Then nothing is run and the empty transaction commits.
      if (user_version(db) == version) {
        run(db, migrations[version]);
        run(db, ("PRAGMA user_version = " + std::to_string(version + 1)).c_str());
      }
      run(db, "COMMIT");
    } catch (...) {
      // Called directly rather than through run, so a failing rollback cannot replace the error
      // that is rethrown.
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  if (user_version(db) > schema_version)
    throw std::runtime_error("the database was made by a newer board");
}

// A connection is set up the same way each time it is opened.
void set_up_connection(sqlite3* db) {
  // A statement that meets another connection's lock retries for up to five seconds before it
  // fails as busy. Both settings belong to the connection, not the file, so each one needs them.
  sqlite3_busy_timeout(db, 5000);
  // FULL: a commit is on the disk before the answer.
  run(db, "PRAGMA synchronous = FULL");
}

// A few connections, one a request at a time: WAL lets readers go on beside
// the writer, and SQLite itself makes writers wait their turn.
class SqliteStore : public BoardStore {
 public:
  SqliteStore() = default;
  // Statements go before their connection. No Lease may be alive by now, since it would return its
  // connection to a store that is gone.
  ~SqliteStore() override {
    for (Connection& c : all_) {
      for (auto& [sql, statement] : c.prepared) sqlite3_finalize(statement);
      sqlite3_close_v2(c.db);
    }
  }
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  // Before the store is used: the connections stay in place from here on.
  void add_connection(sqlite3* db) { all_.push_back(Connection{db, {}}); }
  // free_ points into all_, and a growing vector moves its elements, so every add_connection must
  // come before this.
  void open_for_use() {
    for (Connection& c : all_) free_.push_back(&c);
  }

  std::optional<Entry> find_by_digest(const std::string& digest) override {
    const Lease db(*this);
    return find_by_digest_held(db, digest);
  }

  Entry insert(const NewEntry& n) override {
    const Lease db(*this);
    // The Lease converts to a Connection, which picks the constructor that keeps statements.
    // Declared after the Lease, the statement is reset before the connection is handed on.
    Statement s(db,
                "INSERT INTO entries (name, mode, level, ticks, digest, token_hash, keys, sent, "
                "day, day_game) VALUES (?, ?, ?, ?, ?, ?, ?, "
                "strftime('%Y-%m-%dT%H:%M:%SZ', 'now'), ?, ?) ON CONFLICT (digest) DO NOTHING");
    s.bind(1, n.name).bind(2, n.mode).bind(3, n.level).bind(4, static_cast<int64_t>(n.ticks));
    s.bind(5, n.digest).bind(6, n.token_hash).bind(7, n.keys).bind(8, n.day);
    s.bind(9, n.day_game ? 1 : 0);
    s.step();
    // Read back by digest, not by the last row id: on a conflict nothing was inserted, and the
    // entry to return is the earlier one.
    std::optional<Entry> stored = find_by_digest_held(db, n.digest);
    if (!stored) throw StoreUnavailable("the database lost an entry as it was stored");
    return *stored;
  }

  int64_t place_of(const Entry& e) override {
    const Lease db(*this);
    // Numbered parameters let one value serve twice. For level 5, 900 ticks, id 7, an entry at
    // level 6 and one at level 5 with 800 ticks both count, giving place 3. The entry never counts
    // itself, as its id is not below its own.
    Statement s(db,
                "SELECT count(*) FROM entries WHERE mode = ?1 AND (level > ?2 OR (level = ?2 AND "
                "(ticks < ?3 OR (ticks = ?3 AND id < ?4))))");
    s.bind(1, e.mode).bind(2, e.level).bind(3, static_cast<int64_t>(e.ticks)).bind(4, e.id);
    return s.step() ? s.integer(0) + 1 : 1;
  }

  std::vector<Entry> top(int mode, const std::optional<std::string>& day, int limit) override {
    const Lease db(*this);
    const std::string order = " ORDER BY level DESC, ticks, id LIMIT ?";
    // Two SQL texts can arise, each prepared once per connection. The literal day_game = 1 matches
    // the condition of the partial index day_games_by_rank, which lets SQLite use it.
    const std::string sql = std::string("SELECT ") + entry_columns +
                            " FROM entries WHERE mode = ?" +
                            (day ? " AND day = ? AND day_game = 1" + order : order);
    Statement s(db, sql);
    s.bind(1, mode);
    if (day) s.bind(2, *day);
    // The day takes parameter 2 when given, which moves the limit to 3.
    s.bind(day ? 3 : 2, limit);
    std::vector<Entry> entries;
    while (s.step()) entries.push_back(entry_of(s));
    return entries;
  }

  std::optional<Entry> entry(int64_t id) override {
    const Lease db(*this);
    Statement s(db, std::string("SELECT ") + entry_columns + " FROM entries WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return entry_of(s);
  }

  std::optional<std::string> keys_of(int64_t id) override {
    const Lease db(*this);
    Statement s(db, "SELECT keys FROM entries WHERE id = ?");
    s.bind(1, id);
    if (!s.step()) return std::nullopt;
    return s.text(0);
  }

  bool remove(int64_t id, const std::string& token_hash) override {
    const Lease db(*this);
    // Token and id are tested in the delete itself, so no other writer can come between check and
    // removal. False does not tell a missing entry from a wrong token.
    Statement s(db, "DELETE FROM entries WHERE id = ? AND token_hash = ?");
    s.bind(1, id).bind(2, token_hash);
    s.step();
    // The count belongs to the connection, so it is read while the lease still holds it.
    return sqlite3_changes(static_cast<Connection&>(db).db) > 0;
  }

  uint32_t day_start(const std::string& day, uint32_t (*draw)()) override {
    const Lease db(*this);
    if (std::optional<uint32_t> kept = day_start_held(db, day)) return *kept;
    // Two callers may both find no start and draw, say, 120 and 450. The first insert stays, the
    // second does nothing, and the read below gives both 120.
    Statement s(db, "INSERT INTO days (day, start) VALUES (?, ?) ON CONFLICT (day) DO NOTHING");
    s.bind(1, day).bind(2, static_cast<int64_t>(draw()));
    s.step();
    if (std::optional<uint32_t> kept = day_start_held(db, day)) return *kept;
    throw StoreUnavailable("the database lost the day's start as it was stored");
  }

 private:
  // Takes the caller's connection instead of leasing another: if every thread held one and waited
  // for a second, none would be freed.
  std::optional<Entry> find_by_digest_held(Connection& db, const std::string& digest) {
    Statement s(db, std::string("SELECT ") + entry_columns + " FROM entries WHERE digest = ?");
    s.bind(1, digest);
    if (!s.step()) return std::nullopt;
    return entry_of(s);
  }

  std::optional<uint32_t> day_start_held(Connection& db, const std::string& day) {
    Statement s(db, "SELECT start FROM days WHERE day = ?");
    s.bind(1, day);
    if (!s.step()) return std::nullopt;
    return static_cast<uint32_t>(s.integer(0));
  }

  // A connection of the store's own for as long as it lives.
  class Lease {
   public:
    explicit Lease(SqliteStore& store) : store_(store) {
      std::unique_lock hold(store_.mutex_);
      // Waits without a time limit until a connection is free. The one returned last is taken
      // first.
      store_.freed_.wait(hold, [&] { return !store_.free_.empty(); });
      db_ = store_.free_.back();
      store_.free_.pop_back();
    }
    ~Lease() {
      const std::lock_guard hold(store_.mutex_);
      store_.free_.push_back(db_);
      store_.freed_.notify_one();
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    operator Connection&() const { return *db_; }  // NOLINT(google-explicit-constructor)

   private:
    SqliteStore& store_;
    Connection* db_ = nullptr;
  };

  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<Connection*> free_;
  std::vector<Connection> all_;
};

}  // namespace

std::unique_ptr<BoardStore> open_sqlite_store(const std::string& path) {
  auto store = std::make_unique<SqliteStore>();  // closes what it holds on every way out
  // hardware_concurrency may give 0 when it does not know: 0 becomes 2, 8 stays 8, 64 becomes 16.
  const unsigned connections = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
  for (unsigned i = 0; i < connections; ++i) {
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Added before rc is checked, because a failed open can still leave a handle that must be
    // closed and that holds the error text.
    store->add_connection(db);
    if (rc != SQLITE_OK)
      throw std::runtime_error("cannot open the database '" + path + "': " + sqlite3_errmsg(db));
    try {
      set_up_connection(db);
      // WAL mode and the schema stay in the file, so the first connection sets them up before the
      // others open.
      if (i == 0) {
        // WAL: readers never wait on the writer, and a killed board leaves a
        // log that the next open replays.
        run(db, "PRAGMA journal_mode = WAL");
        migrate(db);
      }
    } catch (const std::exception& e) {
      throw std::runtime_error("cannot open the database '" + path + "': " + e.what());
    }
  }
  store->open_for_use();
  return store;
}
