#include "board/postgres_schema.h"

#include <array>
#include <stdexcept>
#include <string>

#include "board/postgres_pool.h"

namespace {

// Held for the migration's transaction, so that servers starting together
// neither make the same table twice nor see it half made.
constexpr const char* schema_lock = "SELECT pg_advisory_xact_lock(7046213561094419457)";

// Step N brings the tables from version N to N + 1. Append; never edit a step
// that has shipped.
constexpr std::array<const char*, 1> steps = {
    R"sql(
CREATE TABLE entries (
  id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  name text NOT NULL,
  mode integer NOT NULL,
  level integer NOT NULL,
  ticks bigint NOT NULL,
  digest text NOT NULL UNIQUE,
  token_hash text NOT NULL,
  keys text NOT NULL,
  sent timestamptz NOT NULL DEFAULT now(),
  day text NOT NULL,
  day_game boolean NOT NULL
);
CREATE INDEX entries_by_rank ON entries (mode, level DESC, ticks, id);
CREATE INDEX day_entries_by_rank ON entries (day, mode, level DESC, ticks, id) WHERE day_game;
CREATE TABLE days (
  day text PRIMARY KEY,
  start_tick bigint NOT NULL
);
)sql",
};

int schema_version(PgConnection& conn) {
  run_statement(conn, "CREATE TABLE IF NOT EXISTS board_schema (version integer NOT NULL)");
  const PgResult result = run_statement(conn, "SELECT max(version) FROM board_schema");
  if (PQgetisnull(result.get(), 0, 0) != 0) return 0;
  return std::stoi(PQgetvalue(result.get(), 0, 0));
}

}  // namespace

void migrate_postgres_schema(PgConnection& conn) {
  run_transaction(conn, [&conn] {
    // A long migration may take longer than a request may.
    run_statement(conn, "SET LOCAL statement_timeout = 0");
    run_statement(conn, schema_lock);
    const int version = schema_version(conn);
    if (version > static_cast<int>(steps.size())) {
      throw std::runtime_error("the board's database was made by a newer board (tables version " +
                               std::to_string(version) + ")");
    }
    if (version == static_cast<int>(steps.size())) return;
    for (size_t step = static_cast<size_t>(version); step < steps.size(); ++step) {
      run_statements(conn, steps[step]);
    }
    run_statement(conn, "DELETE FROM board_schema");
    run_statement(conn, "INSERT INTO board_schema (version) VALUES ($1)",
                  {std::to_string(steps.size())});
  });
}
