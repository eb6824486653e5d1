// The board's tables on PostgreSQL, made or brought up to date as a server
// starts, by one server at a time.
#pragma once
#include "board/postgres_pool.h"

// Throws StoreUnavailable when the database fails, std::runtime_error when it
// holds a newer board's tables.
void migrate_postgres_schema(PgConnection& conn);
