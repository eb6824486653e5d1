#include "board/postgres_pool.h"

#include <array>
#include <chrono>
#include <utility>

#include "board/store.h"

namespace {

// The connections a server holds open at most: as many requests at once reach
// the database, the others wait for one.
constexpr size_t most_open = 16;
constexpr auto longest_wait = std::chrono::seconds(10);

std::string first_line(const char* message) {
  std::string line = message != nullptr ? message : "";
  line = line.substr(0, line.find('\n'));
  while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
  return line.empty() ? "no answer" : line;
}

}  // namespace

std::string first_line_without(const char* message, const std::string& address) {
  std::string line = first_line(message);
  for (size_t at = line.find(address); !address.empty() && at != std::string::npos;
       at = line.find(address)) {
    line.replace(at, address.size(), "the address");
  }
  return line;
}

namespace {

void ignore_notice(void* /*unused*/, const char* /*unused*/) {}

// A lost connection, as against a statement the server refused on a sound one.
bool is_broken(PGconn* conn) {
  return PQstatus(conn) != CONNECTION_OK || PQtransactionStatus(conn) != PQTRANS_IDLE;
}

}  // namespace

namespace {

void check_result(PGconn* conn, const PgResult& result) {
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw StoreUnavailable("the board's database failed: " + first_line(PQerrorMessage(conn)));
  }
}

// The name the statement is prepared under on this connection, preparing it
// the first time.
const std::string& prepared_name(PgConnection& c, const std::string& sql, int count) {
  auto known = c.prepared.find(sql);
  if (known != c.prepared.end()) return known->second;
  std::string name = "board_" + std::to_string(c.prepared.size());
  check_result(c.conn, PgResult(PQprepare(c.conn, name.c_str(), sql.c_str(), count, nullptr)));
  return c.prepared.emplace(sql, std::move(name)).first->second;
}

}  // namespace

PgResult run_statement(PgConnection& c, const std::string& sql,
                       const std::vector<std::string>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) values.push_back(p.c_str());
  const int count = static_cast<int>(values.size());
  const std::string& name = prepared_name(c, sql, count);
  PgResult result(PQexecPrepared(c.conn, name.c_str(), count, values.data(), nullptr, nullptr, 0));
  check_result(c.conn, result);
  return result;
}

void run_statements(PgConnection& c, const std::string& sql) {
  check_result(c.conn, PgResult(PQexec(c.conn, sql.c_str())));
}

void run_transaction(PgConnection& c, const std::function<void()>& work) {
  run_statement(c, "BEGIN");
  try {
    work();
    run_statement(c, "COMMIT");
  } catch (...) {
    PQclear(PQexec(c.conn, "ROLLBACK"));
    throw;
  }
}

PostgresPool::PostgresPool(std::string address) : address_(std::move(address)) {}

PostgresPool::~PostgresPool() {
  drop_idle();
}

void PostgresPool::use(const std::function<void(PgConnection&)>& work) {
  for (bool retried = false;; retried = true) {
    std::unique_ptr<PgConnection> c = take(retried);
    const bool kept = c != nullptr;
    if (!kept) {
      try {
        c = open_connection();
      } catch (...) {
        forget(nullptr);
        throw;
      }
    }
    try {
      work(*c);
    } catch (const StoreUnavailable&) {
      if (!is_broken(c->conn)) {
        give_back(std::move(c));
        throw;
      }
      forget(std::move(c));
      if (!kept) throw;
      // Every statement here is safe to run again: an entry committed just
      // before the line went is found by its digest.
      drop_idle();
      continue;
    } catch (...) {
      forget(std::move(c));
      throw;
    }
    give_back(std::move(c));
    return;
  }
}

std::unique_ptr<PgConnection> PostgresPool::open_connection() const {
  // Defaults first: what the address itself names comes after and wins. A
  // database out of reach is answered in seconds, not at the kernel's pace:
  // a host gone silent mid-request (tcp_user_timeout, in ms) as well.
  const std::array<const char*, 8> keywords = {"connect_timeout",
                                               "keepalives_idle",
                                               "keepalives_interval",
                                               "keepalives_count",
                                               "tcp_user_timeout",
                                               "application_name",
                                               "dbname",
                                               nullptr};
  const std::array<const char*, 8> values = {
      "5", "10", "5", "3", "10000", "flumberdash-board", address_.c_str(), nullptr};
  PGconn* opened = PQconnectdbParams(keywords.data(), values.data(), 1);
  if (opened == nullptr)
    throw StoreUnavailable("the board's database cannot be reached: no memory");
  auto c = std::make_unique<PgConnection>(opened);
  if (PQstatus(opened) != CONNECTION_OK) {
    throw StoreUnavailable("the board's database cannot be reached: " +
                           first_line_without(PQerrorMessage(opened), address_));
  }
  PQsetNoticeProcessor(opened, ignore_notice, nullptr);
  // A statement stuck behind a lock or a stalled server gives the request its
  // 503 instead of holding a worker.
  run_statements(*c, "SET statement_timeout = '10s'");
  return c;
}

std::unique_ptr<PgConnection> PostgresPool::take(bool fresh) {
  std::unique_lock lock(mutex_);
  if (!freed_.wait_for(lock, longest_wait,
                       [this] { return !idle_.empty() || open_ < most_open; })) {
    throw StoreUnavailable("the board's database has no connection free");
  }
  if (idle_.empty()) {
    ++open_;
    return nullptr;
  }
  std::unique_ptr<PgConnection> c = std::move(idle_.back());
  idle_.pop_back();
  if (!fresh) return c;
  lock.unlock();
  c.reset();  // its place goes to the fresh one
  return nullptr;
}

void PostgresPool::give_back(std::unique_ptr<PgConnection> c) {
  {
    const std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }
  freed_.notify_one();
}

void PostgresPool::forget(std::unique_ptr<PgConnection> c) {
  c.reset();
  {
    const std::lock_guard lock(mutex_);
    --open_;
  }
  freed_.notify_one();
}

void PostgresPool::drop_idle() {
  std::vector<std::unique_ptr<PgConnection>> dropped;
  {
    const std::lock_guard lock(mutex_);
    dropped.swap(idle_);
    open_ -= dropped.size();
  }
  dropped.clear();
  freed_.notify_all();
}
