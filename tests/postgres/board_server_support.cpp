#include "postgres/board_server_support.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

namespace {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

BoardServer::BoardServer(const std::string& db) {
  board_ = std::make_unique<Process>(
      // Stopped should the test program die first.
      std::vector<std::string>{"setpriv", "--pdeathsig", "TERM", "--", FLUMB_BOARD_BINARY, "--db",
                               db, "--listen", "127.0.0.1:0", "--limit", "0"},
      dir_.path(), current_environment(), dir_ / "out.txt", dir_ / "err.txt");
  const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
  const auto deadline = std::chrono::steady_clock::now() + 30s;
  std::smatch found;
  std::string out;  // outlives the loop: found points into it
  for (out = read_text(dir_ / "out.txt"); !std::regex_search(out, found, listening);
       out = read_text(dir_ / "out.txt")) {
    if (board_->wait(0ms) != -1 || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("the board did not start: " + read_text(dir_ / "err.txt"));
    }
    std::this_thread::sleep_for(10ms);
  }
  port_ = std::stoi(found[1]);
}

BoardServer::~BoardServer() = default;

std::unique_ptr<httplib::Client> BoardServer::client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
  c->set_connection_timeout(5);
  c->set_read_timeout(60);
  c->set_write_timeout(5);
  c->set_keep_alive(true);
  return c;
}

std::string sending_body(const std::string& name, const std::string& keys) {
  return nlohmann::json{{"name", name}, {"keys", keys}}.dump();
}

std::string stored_game(const std::string& name, uint32_t start_tick) {
  const std::string script = read_text(std::string(FLUMB_SOURCE_DIR) + "/tests/" + name);
  return std::regex_replace(script, std::regex("\nstart [0-9]+\n"),
                            "\nstart " + std::to_string(start_tick) + "\n");
}
