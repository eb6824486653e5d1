// Connections to one PostgreSQL, shared by the server's threads: a call takes
// an idle one (or opens one) for as long as it runs, then gives it back. A
// server holds at most a few open, so that many servers fit the database's
// connection limit; a call waits a while for one to come free.
#pragma once
#include <libpq-fe.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct PgResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// The first line of libpq's message, with the address (which may hold a
// password) taken out wherever libpq quoted it.
std::string first_line_without(const char* message, const std::string& address);

// Runs one statement with text parameters (none may be null). Throws
// StoreUnavailable with the server's first line when it fails.
PgResult run_statement(PGconn* conn, const std::string& sql,
                       const std::vector<std::string>& params = {});

// Runs statements separated by semicolons, without parameters.
void run_statements(PGconn* conn, const std::string& sql);

// Runs work between BEGIN and COMMIT; rolls back when it throws.
void run_transaction(PGconn* conn, const std::function<void()>& work);

class PostgresPool {
 public:
  explicit PostgresPool(std::string address);
  ~PostgresPool();
  PostgresPool(const PostgresPool&) = delete;
  PostgresPool& operator=(const PostgresPool&) = delete;

  // Runs work on a connection. A kept connection found broken means the server
  // went away and came back (or is still away): every idle one is dropped and
  // work runs once more on a fresh one. Throws StoreUnavailable.
  void use(const std::function<void(PGconn*)>& work);

 private:
  PGconn* open_connection() const;
  // An idle connection, or nullptr with a place kept for one to be opened.
  // Fresh, when a kept one was found broken: none of the idle ones.
  PGconn* take(bool fresh);
  void give_back(PGconn* conn);
  void forget(PGconn* conn);  // closes it; its place is free
  void drop_idle();

  std::string address_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<PGconn*> idle_;
  size_t open_ = 0;  // idle and in use
};
