// Connections to one PostgreSQL, shared by the server's threads: a call takes
// an idle one (or opens one) for as long as it runs, then gives it back. A
// server holds at most a few open, so that many servers fit the database's
// connection limit; a call waits a while for one to come free.
#pragma once
#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

struct PgResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultDeleter>;

// How long a call waits for the database's answer by default: past the
// server's own statement_timeout (10 s), so that one answers first when the
// server runs at all.
constexpr std::chrono::milliseconds default_answer_within{15000};

// One connection, closed when it goes, and the statements it has prepared:
// each is parsed and planned once a connection, not at every request.
struct PgConnection {
  PgConnection(PGconn* opened, std::chrono::milliseconds within)
      : conn(opened), answer_within(within) {}
  ~PgConnection() { PQfinish(conn); }
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PGconn* conn;
  std::unordered_map<std::string, std::string> prepared;  // the statement's text: its name
  // A frozen server still acknowledges at the TCP level: each call waits this
  // long for its answer, then the connection counts as lost.
  std::chrono::milliseconds answer_within;
  bool timed_out = false;  // a call waited past answer_within: never used again
};

// The first line of libpq's message, with the address (which may hold a
// password) taken out wherever libpq quoted it.
std::string first_line_without(const char* message, const std::string& address);

// Runs one statement with text parameters (none may be null), prepared on
// the connection the first time. Throws StoreUnavailable with the server's
// first line when it fails or gives no answer in time.
PgResult run_statement(PgConnection& c, const std::string& sql,
                       const std::vector<std::string>& params = {});

// Runs statements separated by semicolons, without parameters; the first
// that fails stops them and is the one reported.
void run_statements(PgConnection& c, const std::string& sql);

// Runs work between BEGIN and COMMIT; rolls back when it throws.
void run_transaction(PgConnection& c, const std::function<void()>& work);

class PostgresPool {
 public:
  explicit PostgresPool(std::string address,
                        std::chrono::milliseconds answer_within = default_answer_within);
  ~PostgresPool();
  PostgresPool(const PostgresPool&) = delete;
  PostgresPool& operator=(const PostgresPool&) = delete;

  // Runs work on a connection. A kept connection found broken means the server
  // went away and came back (or is still away): every idle one is dropped and
  // work runs once more on a fresh one; not after a call ran out of time, which
  // would only double the wait. Throws StoreUnavailable.
  void use(const std::function<void(PgConnection&)>& work);

 private:
  std::unique_ptr<PgConnection> open_connection() const;
  // An idle connection, or none with a place kept for one to be opened.
  // Fresh, when a kept one was found broken: none of the idle ones.
  std::unique_ptr<PgConnection> take(bool fresh);
  void give_back(std::unique_ptr<PgConnection> c);
  void forget(std::unique_ptr<PgConnection> c);  // closes it; its place is free
  void drop_idle();

  std::string address_;
  std::chrono::milliseconds answer_within_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
  size_t open_ = 0;  // idle and in use
};
