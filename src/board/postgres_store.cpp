/*
 * Keeps entries and day ticks in PostgreSQL behind the BoardStore interface. Each method hands a
 * lambda to the pool, which lends it a connection; the SQL runs there with text parameters, and
 * the rows come back as text to be parsed. The pool may run a lambda a second time on a fresh
 * connection, so results are assigned or cleared inside it, not added to. The store holds no state
 * but the pool, and servers that share the database meet only in its tables.
 */
#include "board/postgres_store.h"

#include <libpq-fe.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "board/postgres_pool.h"
#include "board/postgres_schema.h"

namespace {

// An entry's columns, in the order read_entry takes them.
constexpr const char* entry_columns =
    "id, name, mode, level, ticks, "
    "to_char(sent AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"'), day, day_game, token_hash";

// Ends in a bare $, to which top adds the number of its last parameter. The id makes the order
// total, so place_of can use the same one.
constexpr const char* ranked = " ORDER BY level DESC, ticks, id LIMIT $";

// Columns are taken by position, so a change to entry_columns must be made here too. The server
// sends a boolean as t or f.
Entry read_entry(const PGresult* result, int row) {
  const auto text = [result, row](int column) {
    return std::string(PQgetvalue(result, row, column));
  };
  Entry e;
  e.id = std::stoll(text(0));
  e.name = text(1);
  e.mode = std::stoi(text(2));
  e.level = std::stoi(text(3));
  e.ticks = static_cast<uint32_t>(std::stoul(text(4)));
  e.sent = text(5);
  e.day = text(6);
  e.day_game = text(7) == "t";
  e.token_hash = text(8);
  return e;
}

std::optional<Entry> first_entry(const PgResult& result) {
  if (PQntuples(result.get()) == 0) return std::nullopt;
  return read_entry(result.get(), 0);
}

std::optional<Entry> select_by_digest(PgConnection& conn, const std::string& digest) {
  return first_entry(run_statement(
      conn, std::string("SELECT ") + entry_columns + " FROM entries WHERE digest = $1", {digest}));
}

// Gives nullopt when the digest is there already: DO NOTHING then returns no row. For a new row
// RETURNING brings back the id and time the database set.
std::optional<Entry> insert_new(PgConnection& conn, const NewEntry& e) {
  return first_entry(run_statement(
      conn,
      std::string("INSERT INTO entries (name, mode, level, ticks, digest, token_hash, keys, day, "
                  "day_game) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
                  "ON CONFLICT (digest) DO NOTHING RETURNING ") +
          entry_columns,
      {e.name, std::to_string(e.mode), std::to_string(e.level), std::to_string(e.ticks), e.digest,
       e.token_hash, e.keys, e.day, e.day_game ? "true" : "false"}));
}

std::optional<uint32_t> select_day_start(PgConnection& conn, const std::string& day) {
  const PgResult result = run_statement(conn, "SELECT start_tick FROM days WHERE day = $1", {day});
  if (PQntuples(result.get()) == 0) return std::nullopt;
  return static_cast<uint32_t>(std::stoul(PQgetvalue(result.get(), 0, 0)));
}

class PostgresStore : public BoardStore {
 public:
  PostgresStore(const std::string& address, std::chrono::milliseconds answer_within)
      : pool_(address, answer_within) {
    // Brings the tables up to date before any other method can run; if it throws, no store comes
    // to exist.
    pool_.use(migrate_postgres_schema);
  }

  std::optional<Entry> find_by_digest(const std::string& digest) override {
    std::optional<Entry> found;
    pool_.use([&](PgConnection& conn) { found = select_by_digest(conn, digest); });
    return found;
  }

  // One statement is one transaction: the entry is there whole once it
  // returns. Keys another server is storing at the same moment wait for its
  // commit and then give its entry.
  Entry insert(const NewEntry& entry) override {
    std::optional<Entry> stored;
    pool_.use([&](PgConnection& conn) {
      // The entry in the way may be removed before it is read: try again.
      for (int attempt = 0; attempt < 3 && !stored; ++attempt) {
        // A digest already stored gives back the older entry, with its own name and token_hash. If
        // the insert meets a row that is deleted before the select, both come back empty and the
        // next turn inserts anew.
        stored = insert_new(conn, entry);
        if (!stored) stored = select_by_digest(conn, entry.digest);
      }
    });
    if (!stored) throw StoreUnavailable("the board's database kept changing under one entry");
    return *stored;
  }

  // Counts the entries ahead and adds 1. For level 5, 900 ticks, id 7, rows of the same mode with
  // (6, 2000, 3), (5, 800, 4) and (5, 900, 2) are ahead while (5, 900, 9) is not, so the place is
  // 4.
  int64_t place_of(const Entry& entry) override {
    int64_t place = 0;
    pool_.use([&](PgConnection& conn) {
      const PgResult result = run_statement(
          conn,
          "SELECT 1 + count(*) FROM entries WHERE mode = $1 AND (level > $2 OR (level = $2 AND "
          "(ticks < $3 OR (ticks = $3 AND id < $4))))",
          {std::to_string(entry.mode), std::to_string(entry.level), std::to_string(entry.ticks),
           std::to_string(entry.id)});
      place = std::stoll(PQgetvalue(result.get(), 0, 0));
    });
    return place;
  }

  std::vector<Entry> top(int mode, const std::optional<std::string>& day, int limit) override {
    std::vector<Entry> entries;
    // PostgreSQL refuses a negative LIMIT; 0 gives an empty list.
    const std::string count = std::to_string(std::max(limit, 0));
    pool_.use([&](PgConnection& conn) {
      const PgResult result =
          day ? run_statement(conn,
                              std::string("SELECT ") + entry_columns +
                                  " FROM entries WHERE day_game AND day = $1 AND mode = $2" +
                                  ranked + "3",
                              {*day, std::to_string(mode), count})
              : run_statement(conn,
                              std::string("SELECT ") + entry_columns +
                                  " FROM entries WHERE mode = $1" + ranked + "2",
                              {std::to_string(mode), count});
      entries.clear();
      for (int row = 0; row < PQntuples(result.get()); ++row) {
        entries.push_back(read_entry(result.get(), row));
      }
    });
    return entries;
  }

  std::optional<Entry> entry(int64_t id) override {
    std::optional<Entry> found;
    pool_.use([&](PgConnection& conn) {
      found = first_entry(run_statement(
          conn, std::string("SELECT ") + entry_columns + " FROM entries WHERE id = $1",
          {std::to_string(id)}));
    });
    return found;
  }

  std::optional<std::string> keys_of(int64_t id) override {
    std::optional<std::string> keys;
    pool_.use([&](PgConnection& conn) {
      const PgResult result =
          run_statement(conn, "SELECT keys FROM entries WHERE id = $1", {std::to_string(id)});
      keys.reset();
      if (PQntuples(result.get()) > 0) keys = PQgetvalue(result.get(), 0, 0);
    });
    return keys;
  }

  bool remove(int64_t id, const std::string& token_hash) override {
    bool removed = false;
    pool_.use([&](PgConnection& conn) {
      const PgResult result =
          run_statement(conn, "DELETE FROM entries WHERE id = $1 AND token_hash = $2",
                        {std::to_string(id), token_hash});
      // PQcmdTuples gives the count as text. A wrong id and a wrong token_hash both give 0, so the
      // caller cannot tell them apart.
      removed = std::string(PQcmdTuples(result.get())) == "1";
    });
    return removed;
  }

  // The first server to store a day's tick wins; every other server, drawing
  // at the same moment, reads the winner's.
  uint32_t day_start(const std::string& day, uint32_t (*draw)()) override {
    std::optional<uint32_t> start;
    pool_.use([&](PgConnection& conn) {
      start = select_day_start(conn, day);
      if (start) return;
      run_statement(conn,
                    "INSERT INTO days (day, start_tick) VALUES ($1, $2) "
                    "ON CONFLICT (day) DO NOTHING",
                    {day, std::to_string(draw())});
      // Read back and not taken from the draw: if servers draw 100 and 200 and 100 is stored
      // first, both return 100.
      start = select_day_start(conn, day);
    });
    if (!start) throw StoreUnavailable("the board's database lost the day's start tick");
    return *start;
  }

 private:
  PostgresPool pool_;
};

}  // namespace

std::unique_ptr<BoardStore> open_postgres_store(const std::string& address,
                                                std::chrono::milliseconds answer_within) {
  // Parsing only checks the form and contacts no server, so a malformed address fails here, before
  // the store tries to connect.
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(address.c_str(), &error);
  if (options == nullptr) {
    const std::string why = first_line_without(error != nullptr ? error : "out of memory", address);
    PQfreemem(error);
    throw std::runtime_error("not a PostgreSQL address: " + why);
  }
  PQconninfoFree(options);
  return std::make_unique<PostgresStore>(address, answer_within);
}
