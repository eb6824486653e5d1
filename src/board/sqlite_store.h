// The store in one SQLite file, in WAL mode: one board server on one machine.
#pragma once
#include <memory>
#include <string>

#include "board/store.h"

// The store in the file at path (made when missing), its schema made or
// migrated. Throws std::runtime_error with one line when it cannot be opened.
std::unique_ptr<BoardStore> open_sqlite_store(const std::string& path);
