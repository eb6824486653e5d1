// The store on PostgreSQL: any number of board servers share one database.
#pragma once
#include <memory>
#include <string>

#include "board/store.h"

// The store at a postgresql:// address, its schema made or migrated. Throws
// std::runtime_error with one line when it cannot be opened.
std::unique_ptr<BoardStore> open_postgres_store(const std::string& address);
