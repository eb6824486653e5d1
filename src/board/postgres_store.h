// The store on PostgreSQL: any number of board servers share one database.
#pragma once
#include <chrono>
#include <memory>
#include <string>

#include "board/postgres_pool.h"
#include "board/store.h"

// The store at a postgresql:// address, its schema made or migrated. Throws
// std::runtime_error with one line when it cannot be opened. A call to the
// database that gets no answer within answer_within gives StoreUnavailable.
std::unique_ptr<BoardStore> open_postgres_store(
    const std::string& address, std::chrono::milliseconds answer_within = default_answer_within);
