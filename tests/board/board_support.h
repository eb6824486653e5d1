// A real board server on loopback, started for a test in a scratch folder.
#pragma once
#include <httplib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/run_support.h"

class BoardServer {
 public:
  // Starts flumberdash-board on 127.0.0.1, any free port, on db (a file in
  // dir by default) with the extra arguments, and waits for its line.
  explicit BoardServer(const ScratchDir& dir, std::vector<std::string> extra = {"--limit", "0"},
                       const std::string& db = "");
  // The same on db with no limit, in a scratch folder of its own.
  explicit BoardServer(const std::string& db);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  bool listening() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& line() const { return line_; }
  // A client of this board, keeping its connection, bounded in time.
  std::unique_ptr<httplib::Client> client() const;
  void kill_now();  // SIGKILL, and waits for it to go

 private:
  void start(const ScratchDir& dir, std::vector<std::string> extra, const std::string& db);

  std::unique_ptr<ScratchDir> own_dir_;
  std::unique_ptr<Process> process_;
  int out_ = -1;  // the board's output, read for its line
  int port_ = 0;
  std::string line_;
};

// A sending's body: {"name": name, "keys": keys} (or "link").
std::string sending_json(const std::string& name, const std::string& field,
                         const std::string& value);
// A stored game of the tests, by its path in the source tree.
std::string source_file(const std::string& path);
// A stored game's key script (by its path under tests/), its start tick
// changed so that each start is a game of its own (a digest of its own).
std::string stored_game(const std::string& name, uint32_t start_tick);
