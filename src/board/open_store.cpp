/*
 * Picks the store by the address's beginning: a PostgreSQL scheme opens that database, and any
 * other text goes to SQLite.
 */
#include <memory>
#include <string>

#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "board/store.h"

bool is_postgres_address(const std::string& db) {
  return db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0;
}

std::unique_ptr<BoardStore> open_store(const std::string& db) {
  if (is_postgres_address(db)) return open_postgres_store(db);
  return open_sqlite_store(db);
}
