#include "board/board_support.h"

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#ifndef FLUMB_BOARD_BINARY
#error "FLUMB_BOARD_BINARY comes from tests/CMakeLists.txt"
#endif

namespace fs = std::filesystem;

BoardServer::BoardServer(const ScratchDir& dir, std::vector<std::string> extra,
                         const std::string& db) {
  std::vector<std::string> args{FLUMB_BOARD_BINARY, "--db",
                                db.empty() ? (dir / "board.sqlite").string() : db, "--listen",
                                "127.0.0.1:0"};
  args.insert(args.end(), extra.begin(), extra.end());
  const fs::path out = dir / "board.out";
  process_ =
      std::make_unique<Process>(args, dir.path(), environment_with({}), out, dir / "board.err");
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (process_->started() && std::chrono::steady_clock::now() < give_up) {
    std::ifstream in(out);
    if (std::getline(in, line_) && in) {
      const size_t colon = line_.find("127.0.0.1:");
      if (colon != std::string::npos) port_ = std::stoi(line_.substr(colon + 10));
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

BoardServer::~BoardServer() = default;

std::unique_ptr<httplib::Client> BoardServer::client() const {
  auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
  c->set_connection_timeout(5);
  c->set_read_timeout(30);
  c->set_write_timeout(5);
  return c;
}

void BoardServer::kill_now() {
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
