/*
 * Sets up and drives a real PostgreSQL server for tests. The constructor prepares the scratch
 * folder, runs initdb in it and calls start(), which launches the server and polls until it
 * answers. Both programs are launched through as_server_user(), which drops root, so
 * postgres_missing() has to be asked first whether the programs and the server's user exist. The
 * data, the socket and postgres.log share dir_: address() points clients at the socket,
 * connections_made() counts lines in the log, and signal_all() finds the processes through the pid
 * file and /proc.
 */
#include "postgres/postgres_support.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const fs::path postgres_bin = "/usr/lib/postgresql/15/bin";
constexpr const char* port = "5432";  // only names the socket: nothing listens on TCP

// Gives "" for a log that cannot be opened. With npos as most the size test never holds, so the
// whole file comes back.
std::string tail_of(const fs::path& log, size_t most = 2000) {
  std::ifstream in(log, std::ios::binary);
  std::ostringstream read;
  read << in.rdbuf();
  std::string text = read.str();
  return text.size() > most ? text.substr(text.size() - most) : text;
}

// Runs a short program to its end; throws with its output when it fails.
void run_to_end(const std::vector<std::string>& args, const ScratchDir& dir) {
  Process p(args, dir.path(), current_environment(), dir / "run.out", dir / "run.err");
  const int status = p.wait(120s);
  if (status != 0) {
    throw std::runtime_error(args[0] + " failed: " + tail_of(dir / "run.out") +
                             tail_of(dir / "run.err"));
  }
}

}  // namespace

std::optional<std::string> postgres_missing() {
  for (const char* name : {"initdb", "postgres"}) {
    if (!fs::exists(postgres_bin / name)) {
      return "PostgreSQL 15 is not installed (no " + (postgres_bin / name).string() + ")";
    }
  }
  if (::geteuid() == 0 && ::getpwnam("nobody") == nullptr) {
    return std::string("no user nobody to run PostgreSQL as");
  }
  return std::nullopt;
}

PostgresServer::PostgresServer() {
  if (::geteuid() == 0) {
    // PostgreSQL refuses to run as root: its folder is the unprivileged user's.
    const passwd* nobody = ::getpwnam("nobody");
    if (::chown(dir_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      throw std::runtime_error("cannot hand the scratch folder to nobody");
    }
  }
  // With the owner alone let in, the folder also guards the socket, since trust authentication
  // asks for no password.
  fs::permissions(dir_.path(), fs::perms::owner_all);
  run_to_end(as_server_user({(postgres_bin / "initdb").string(), "-D", (dir_ / "data").string(),
                             "-U", "board", "--auth=trust", "--no-locale", "--encoding=UTF8",
                             "--no-sync", "--no-instructions"}),
             dir_);
  start();
}

// Runs before the members go, so the server is down before dir_ is destroyed.
PostgresServer::~PostgresServer() {
  stop();
}

std::vector<std::string> PostgresServer::as_server_user(std::vector<std::string> args) const {
  std::vector<std::string> full = {"setpriv"};
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    full.insert(full.end(), {"--reuid=" + std::to_string(nobody->pw_uid),
                             "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"});
  }
  // Fast shutdown should the test program die with the server still up.
  full.insert(full.end(), {"--pdeathsig", "INT", "--"});
  // setpriv execs the command in its own process, so a signal sent to postgres_ reaches the
  // postmaster itself; the "--" above keeps options such as -D from setpriv.
  full.insert(full.end(), args.begin(), args.end());
  return full;
}

void PostgresServer::start() {
  // An empty listen_addresses turns TCP off and -k puts the socket in dir_. log_connections=on
  // writes the lines connections_made() counts.
  postgres_ = std::make_unique<Process>(
      as_server_user({(postgres_bin / "postgres").string(), "-D", (dir_ / "data").string(), "-k",
                      dir_.path().string(), "-p", port, "-c", "listen_addresses=", "-c",
                      "fsync=off", "-c", "max_connections=300", "-c", "log_connections=on"}),
      dir_.path(), current_environment(), dir_ / "postgres.out", dir_ / "postgres.log");
  const std::string ping = address("postgres");
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (PQping(ping.c_str()) != PQPING_OK) {
    // Any answer but -1 means the server has already exited, so its failure is told without
    // waiting out the 60 s.
    if (postgres_->wait(0ms) != -1 || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("PostgreSQL did not start: " + tail_of(dir_ / "postgres.log"));
    }
    std::this_thread::sleep_for(20ms);
  }
}

void PostgresServer::stop() {
  if (!postgres_) return;
  postgres_->signal(SIGINT);
  postgres_->wait(60s);
  postgres_.reset();
}

std::string PostgresServer::create_database(const std::string& name) {
  // The name goes in unquoted, so PostgreSQL folds it to lower case, while address() keeps it as
  // given: pass a plain lower-case name.
  query("postgres", "CREATE DATABASE " + name);
  return address(name);
}

std::string PostgresServer::address(const std::string& database) const {
  // The URL names no host before the path; libpq takes a host parameter that starts with "/" as
  // the socket's folder.
  return "postgresql:///" + database + "?host=" + dir_.path().string() + "&port=" + port +
         "&user=board";
}

std::string PostgresServer::query(const std::string& database, const std::string& sql) const {
  PGconn* conn = PQconnectdb(address(database).c_str());
  PGresult* result = PQexec(conn, sql.c_str());
  const ExecStatusType status = PQresultStatus(result);
  std::string value;
  if (status == PGRES_TUPLES_OK && PQntuples(result) > 0) value = PQgetvalue(result, 0, 0);
  // Copied before PQfinish frees it. After a failed connection PQexec gives null, whose status is
  // PGRES_FATAL_ERROR, so that case ends in the throw below too.
  const std::string error = PQerrorMessage(conn);
  PQclear(result);
  PQfinish(conn);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    throw std::runtime_error(sql + ": " + error);
  }
  return value;
}

int PostgresServer::connections_made(const std::string& database) const {
  const std::string log = tail_of(dir_ / "postgres.log", std::string::npos);
  const std::string line = "connection authorized: user=board database=" + database;
  int count = 0;
  for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
  return count;
}

namespace {

// The parent of a process, from /proc (0 once it is gone).
pid_t parent_of(const fs::path& stat) {
  std::ifstream in(stat);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // pid (name) state ppid ...: the name may hold spaces and parentheses.
  const size_t name_end = text.rfind(')');
  if (name_end == std::string::npos) return 0;
  // For "42 (a) b) S 7" the rest is " S 7": state S, parent 7.
  std::istringstream rest(text.substr(name_end + 1));
  std::string state;
  pid_t parent = 0;
  rest >> state >> parent;
  return parent;
}

}  // namespace

void PostgresServer::signal_all(int sig) const {
  std::ifstream lock(dir_ / "data" / "postmaster.pid");
  pid_t postmaster = 0;
  if (!(lock >> postmaster) || postmaster <= 0) {
    throw std::runtime_error("PostgreSQL names no postmaster");
  }
  ::kill(postmaster, sig);
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    // A process that went meanwhile gives parent 0, which never equals postmaster, checked above
    // to be positive.
    if (parent_of(entry.path() / "stat") == postmaster) ::kill(std::stoi(name), sig);
  }
}

FrozenServer::FrozenServer(const PostgresServer& server) : server_(server) {
  server_.signal_all(SIGSTOP);
}

FrozenServer::~FrozenServer() {
  server_.signal_all(SIGCONT);
}

void WithPostgres::SetUp() {
  // GTEST_SKIP returns from SetUp and the test body is not run, so no test body sees a null pg.
  if (const std::optional<std::string> why = postgres_missing()) GTEST_SKIP() << *why;
  pg = std::make_unique<PostgresServer>();
}
