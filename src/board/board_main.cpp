// flumberdash-board: the hall of fame's server. Every entry is a game the
// board played again itself; see docs/board-api.md.
#include <httplib.h>
#include <netinet/in.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <variant>

#include "board/board_api.h"
#include "board/board_options.h"
#include "board/judge.h"
#include "board/sending_limit.h"
#include "board/store.h"
#include "board/worker_pool.h"

namespace fs = std::filesystem;

namespace {

constexpr int bad_usage = 2;
constexpr size_t workers = 256;
constexpr size_t queued_connections = 1024;

int fail(const std::string& why, int status = 1) {
  std::fprintf(stderr, "flumberdash-board: %s\n", why.c_str());
  return status;
}

// httplib listens with a backlog of 5, so that a burst of connections has the
// kernel drop the rest (and their clients retry a second later). Debian builds
// httplib as a library, so its CPPHTTPLIB_LISTEN_BACKLOG cannot be set here;
// listening again on the same socket only widens its queue.
void widen_backlog(int port) {
  for (int fd = 3; fd < 1024; ++fd) {
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_storage address{};
    socklen_t address_size = sizeof address;
    if (::getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || listening == 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &address_size) != 0)
      continue;
    const uint16_t bound = address.ss_family == AF_INET6
                               ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                               : reinterpret_cast<sockaddr_in*>(&address)->sin_port;
    if (ntohs(bound) == port) ::listen(fd, SOMAXCONN);
  }
}

// SIGINT and SIGTERM stop the server between requests; blocked in every
// thread, they are taken here.
void stop_on_signal(httplib::Server& server, const sigset_t& signals) {
  int signal = 0;
  sigwait(&signals, &signal);
  server.stop();
}

int run_board(int argc, char** argv) {
  auto read = read_board_options(argc, argv);
  if (const auto* why = std::get_if<std::string>(&read)) return fail(*why, bad_usage);
  const BoardOptions& o = std::get<BoardOptions>(read);
  if (o.help) {
    std::fputs(board_usage, stdout);
    return 0;
  }
  if (o.site && !fs::is_directory(*o.site))
    return fail("--site '" + *o.site + "' is no folder", bad_usage);
  const std::string game = find_game_program();
  if (game.empty()) return fail("no flumberdash program beside this one or where it is installed");
  if (o.db_is_default) {
    std::error_code e;
    fs::create_directories(fs::path(o.db).parent_path(), e);
    if (e) return fail("cannot make the state folder for " + o.db + ": " + e.message());
  }

  std::unique_ptr<BoardStore> store;
  try {
    store = open_store(o.db);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
  Judge judge(game, std::max(1u, std::thread::hardware_concurrency()));
  SendingLimit limit(o.limit);
  Board board{*store, judge, limit};

  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  httplib::Server server;
  server.new_task_queue = [] { return new WorkerPool(workers, queued_connections); };
  // A slow or stalled client holds a worker a few seconds at most.
  server.set_read_timeout(3, 0);
  server.set_write_timeout(3, 0);
  server.set_keep_alive_timeout(2);
  server.set_keep_alive_max_count(1000);
  // An answer is written as headers, then body: without this, Nagle holds the
  // body for the client's delayed acknowledgement (40 ms an answer).
  server.set_tcp_nodelay(true);
  server.set_payload_max_length(256 * 1024);
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"}});
  add_board_api(server, board);
  if (o.site && !server.set_mount_point("/", *o.site))
    return fail("cannot serve the folder '" + *o.site + "'");
  server.set_file_extension_and_mimetype_mapping("mjs", "text/javascript");

  const int port = o.port == 0 ? server.bind_to_any_port(o.host) : o.port;
  if (port <= 0 || (o.port != 0 && !server.bind_to_port(o.host, o.port)))
    return fail("cannot listen on " + o.host + ":" + std::to_string(o.port));
  widen_backlog(port);
  const bool v6 = o.host.find(':') != std::string::npos;
  // A PostgreSQL address may hold a password: only a file is named.
  const bool postgres = is_postgres_address(o.db);
  std::printf("flumberdash-board: listening on http://%s%s%s:%d/ (%s%s)\n", v6 ? "[" : "",
              o.host.c_str(), v6 ? "]" : "", port, postgres ? "PostgreSQL" : "SQLite ",
              postgres ? "" : o.db.c_str());
  std::fflush(stdout);

  std::thread stopper(stop_on_signal, std::ref(server), std::cref(signals));
  const bool served = server.listen_after_bind();
  if (stopper.joinable()) {
    // A listener that failed by itself: the stopper is woken to end too.
    if (!served) ::kill(::getpid(), SIGTERM);
    stopper.join();
  }
  return served ? 0 : fail("the server stopped listening");
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run_board(argc, argv);
  } catch (const std::exception& e) {
    return fail(e.what());
  }
}
