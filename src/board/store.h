// Where the board keeps its entries: SQLite in one file by default, or one
// PostgreSQL shared by any number of board servers. A store keeps nothing of
// its own between calls that another server could not see.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// The database cannot be reached (or failed mid-call): the request is answered
// 503 and nothing it began is left half-written.
struct StoreUnavailable : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// An entry as the replay judged it; nothing here comes from what was claimed.
struct NewEntry {
  std::string name;        // 1 to 16 printable characters, already checked
  int mode = 0;            // 1 to 4
  int level = 0;           // the level reached, as the record counts it
  uint32_t ticks = 0;      // from the game's start to the start of that level
  std::string digest;      // SHA-256 of the key script, hex: one entry per keys
  std::string token_hash;  // SHA-256 of the removal token, hex; the token itself is never kept
  std::string keys;        // the key script, as sent
  std::string day;         // the UTC day it was sent, YYYY-MM-DD
  bool day_game = false;   // started at that day's start tick
};

struct Entry {
  int64_t id = 0;
  std::string name;
  int mode = 0;
  int level = 0;
  uint32_t ticks = 0;
  std::string sent;  // UTC, YYYY-MM-DDTHH:MM:SSZ
  std::string day;
  bool day_game = false;
  std::string token_hash;
};

class BoardStore {
 public:
  virtual ~BoardStore() = default;
  // Every call throws StoreUnavailable when the database is out of reach.

  // The entry already made from these keys, if any.
  virtual std::optional<Entry> find_by_digest(const std::string& digest) = 0;
  // Stores the entry whole, committed before it returns, or not at all. Keys
  // sent at once from two servers make one entry: the second call returns the
  // first's.
  virtual Entry insert(const NewEntry& entry) = 0;
  // 1 + the entries of its mode ranked above it (higher level, then fewer
  // ticks, then the earlier id).
  virtual int64_t place_of(const Entry& entry) = 0;
  // The best of a mode, best first; on a day, that day's games only.
  virtual std::vector<Entry> top(int mode, const std::optional<std::string>& day, int limit) = 0;
  virtual std::optional<Entry> entry(int64_t id) = 0;
  virtual std::optional<std::string> keys_of(int64_t id) = 0;
  // Removes the entry when the token's hash matches; false otherwise.
  virtual bool remove(int64_t id, const std::string& token_hash) = 0;
  // The day's start tick: drawn once (draw() is called only when the day has
  // none yet) and kept, the same for every server.
  virtual uint32_t day_start(const std::string& day, uint32_t (*draw)()) = 0;
};

// Whether `db` names PostgreSQL (postgresql:// or postgres://, as libpq takes
// them) rather than a SQLite file; such an address may hold a password.
bool is_postgres_address(const std::string& db);
// SQLite at a path, or PostgreSQL at an address; the schema is made or
// migrated as it opens. Throws std::runtime_error with one line.
std::unique_ptr<BoardStore> open_store(const std::string& db);
