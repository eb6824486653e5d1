// A PostgreSQL of a test's own: a fresh cluster in a scratch folder, run by an
// unprivileged user (nobody, when the tests run as root) and reached only
// through a Unix socket in that folder. It stops when it goes, and also when
// the test program dies first.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "support/run_support.h"

// Why no PostgreSQL can be run here, or nullopt when one can.
std::optional<std::string> postgres_missing();

class PostgresServer {
 public:
  PostgresServer();  // initdb, then start; throws with the server's log if it cannot
  ~PostgresServer();
  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  void start();
  void stop();  // a fast shutdown: every connection is cut
  // A fresh database on this server, and its postgresql:// address.
  std::string create_database(const std::string& name);
  std::string address(const std::string& database) const;
  // The first value the statement answers ("" for none); throws when it fails.
  std::string query(const std::string& database, const std::string& sql) const;
  // How many connections to the database the server let in since it started.
  int connections_made(const std::string& database) const;
  // Sends sig to the postmaster and every process it started (as root too,
  // where they run as nobody): the postmaster first, so that it starts none
  // meanwhile.
  void signal_all(int sig) const;

 private:
  std::vector<std::string> as_server_user(std::vector<std::string> args) const;

  ScratchDir dir_{false};
  std::unique_ptr<Process> postgres_;
};

// The server frozen for as long as this lives: its processes stopped, so the
// kernel still takes connections and data while nothing answers. Going on
// again however the test leaves the scope, so it never leaves one stopped.
class FrozenServer {
 public:
  explicit FrozenServer(const PostgresServer& server);
  ~FrozenServer();
  FrozenServer(const FrozenServer&) = delete;
  FrozenServer& operator=(const FrozenServer&) = delete;

 private:
  const PostgresServer& server_;
};

// A test that needs PostgreSQL: skipped, with the reason, where it is absent.
class WithPostgres : public ::testing::Test {
 protected:
  void SetUp() override;
  std::unique_ptr<PostgresServer> pg;
};
