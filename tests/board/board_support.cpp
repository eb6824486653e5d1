/*
 * Runs the board's program as a child process for the tests and prepares what they send to it.
 * Both constructors go through start(), which launches the server on loopback, reads the line it
 * prints and takes the port from it; client() connects to that port, so it is of use only once
 * that has worked. The free functions build request bodies and read key scripts from the source
 * tree.
 */
#include "board/board_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <utility>

#ifndef FLUMB_BOARD_BINARY
#error "FLUMB_BOARD_BINARY comes from tests/CMakeLists.txt"
#endif

namespace fs = std::filesystem;

BoardServer::BoardServer(const ScratchDir& dir, std::vector<std::string> extra,
                         const std::string& db) {
  start(dir, std::move(extra), db);
}

// own_dir_ is filled before start() runs, because the server works in that directory and writes
// board.err there.
BoardServer::BoardServer(const std::string& db) : own_dir_(std::make_unique<ScratchDir>(false)) {
  start(*own_dir_, {"--limit", "0"}, db);
}

void BoardServer::start(const ScratchDir& dir, std::vector<std::string> extra,
                        const std::string& db) {
  // Stopped should the test program die first.
  std::vector<std::string> args{"setpriv",
                                "--pdeathsig",
                                "TERM",
                                "--",
                                FLUMB_BOARD_BINARY,
                                "--db",
                                db.empty() ? (dir / "board.sqlite").string() : db,
                                "--listen",
                                "127.0.0.1:0"};
  args.insert(args.end(), extra.begin(), extra.end());
  // Its line is read as it comes, through a pipe kept open while it runs.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  out_ = ends[0];
  process_ = std::make_unique<Process>(args, dir.path(), environment_with({}), fs::path{},
                                       dir / "board.err", -1, ends[1]);
  ::close(ends[1]);
  // This process has just closed its copy of the write end, so if the server dies early the pipe
  // reports end of file instead of staying open.
  line_ = read_line_within(out_, std::chrono::seconds(20));
  const size_t colon = line_.find("127.0.0.1:");
  if (colon != std::string::npos) port_ = std::stoi(line_.substr(colon + 10));
}

BoardServer::~BoardServer() {
  // The server goes first, while its pipe can still be written to.
  process_.reset();
  if (out_ >= 0) ::close(out_);
}

std::unique_ptr<httplib::Client> BoardServer::client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
  c->set_connection_timeout(5);
  c->set_read_timeout(60);
  c->set_write_timeout(5);
  c->set_keep_alive(true);
  return c;
}

void BoardServer::kill_now() {
  // SIGKILL cannot be caught, so the server gets no chance to finish or tidy up. The wait lets a
  // test start another on the same file.
  process_->signal(SIGKILL);
  process_->wait(std::chrono::seconds(10));
}

std::string sending_json(const std::string& name, const std::string& field,
                         const std::string& value) {
  return nlohmann::json{{"name", name}, {field, value}}.dump();
}

std::string source_file(const std::string& path) {
  std::ifstream in(std::string(FLUMB_SOURCE_DIR) + "/" + path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string stored_game(const std::string& name, uint32_t start_tick) {
  // Replaces just the start line and keeps the other text, comments included.
  return std::regex_replace(source_file("tests/" + name), std::regex("\nstart [0-9]+\n"),
                            "\nstart " + std::to_string(start_tick) + "\n");
}
