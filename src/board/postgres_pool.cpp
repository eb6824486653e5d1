#include "board/postgres_pool.h"

#include <fmt/format.h>
#include <poll.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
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
bool is_broken(const PgConnection& c) {
  return c.timed_out || PQstatus(c.conn) != CONNECTION_OK ||
         PQtransactionStatus(c.conn) != PQTRANS_IDLE;
}

bool failed(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
}

[[noreturn]] void throw_failure(const char* message) {
  throw StoreUnavailable("the board's database failed: " + first_line(message));
}

// Waits until libpq holds the next result whole. Past the deadline the
// connection is given up: a frozen server may never answer.
void wait_for_answer(PgConnection& c, std::chrono::steady_clock::time_point deadline) {
  while (PQisBusy(c.conn) != 0) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd ready = {PQsocket(c.conn), POLLIN, 0};
    const int polled = left.count() > 0 ? ::poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled == 0) {
      c.timed_out = true;
      throw StoreUnavailable(fmt::format("the board's database gave no answer within {:g} s",
                                         static_cast<double>(c.answer_within.count()) / 1000));
    }
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) throw_failure(std::strerror(errno));
    if (PQconsumeInput(c.conn) == 0) throw_failure(PQerrorMessage(c.conn));
  }
}

// The answer to what was just sent, read to its end so the connection is
// ready for the next call: of several statements the first failure, else the
// last result.
PgResult await_answer(PgConnection& c, bool sent) {
  if (!sent) throw_failure(PQerrorMessage(c.conn));
  const auto deadline = std::chrono::steady_clock::now() + c.answer_within;
  PgResult answer;
  for (;;) {
    wait_for_answer(c, deadline);
    PgResult next(PQgetResult(c.conn));
    if (next == nullptr) break;
    if (answer == nullptr || !failed(answer.get())) answer = std::move(next);
  }
  if (failed(answer.get())) {
    const char* message = PQresultErrorMessage(answer.get());
    throw_failure(*message != '\0' ? message : PQerrorMessage(c.conn));
  }
  return answer;
}

// The name the statement is prepared under on this connection, preparing it
// the first time.
const std::string& prepared_name(PgConnection& c, const std::string& sql, int count) {
  auto known = c.prepared.find(sql);
  if (known != c.prepared.end()) return known->second;
  std::string name = "board_" + std::to_string(c.prepared.size());
  await_answer(c, PQsendPrepare(c.conn, name.c_str(), sql.c_str(), count, nullptr) != 0);
  return c.prepared.emplace(sql, std::move(name)).first->second;
}

// Leaves the connection out of the failed transaction, or found broken. One
// that ran out of time is sent nothing more.
void roll_back(PgConnection& c) {
  if (c.timed_out) return;
  try {
    run_statements(c, "ROLLBACK");
  } catch (const StoreUnavailable&) {
    // broken: the pool drops it
  }
}

}  // namespace

PgResult run_statement(PgConnection& c, const std::string& sql,
                       const std::vector<std::string>& params) {
  std::vector<const char*> values;
  values.reserve(params.size());
  for (const std::string& p : params) values.push_back(p.c_str());
  const int count = static_cast<int>(values.size());
  const std::string& name = prepared_name(c, sql, count);
  return await_answer(
      c, PQsendQueryPrepared(c.conn, name.c_str(), count, values.data(), nullptr, nullptr, 0) != 0);
}

void run_statements(PgConnection& c, const std::string& sql) {
  await_answer(c, PQsendQuery(c.conn, sql.c_str()) != 0);
}

void run_transaction(PgConnection& c, const std::function<void()>& work) {
  run_statement(c, "BEGIN");
  try {
    work();
    run_statement(c, "COMMIT");
  } catch (...) {
    roll_back(c);
    throw;
  }
}

PostgresPool::PostgresPool(std::string address, std::chrono::milliseconds answer_within)
    : address_(std::move(address)), answer_within_(answer_within) {}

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
      if (!is_broken(*c)) {
        give_back(std::move(c));
        throw;
      }
      const bool timed_out = c->timed_out;
      forget(std::move(c));
      if (!kept || timed_out) throw;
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
  auto c = std::make_unique<PgConnection>(opened, answer_within_);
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
