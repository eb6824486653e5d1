#include <memory>
#include <string>

#include "board/postgres_store.h"
#include "board/sqlite_store.h"
#include "board/store.h"

std::unique_ptr<BoardStore> open_store(const std::string& db) {
  if (db.rfind("postgresql://", 0) == 0) return open_postgres_store(db);
  return open_sqlite_store(db);
}
