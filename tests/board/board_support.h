// A real board server on loopback, started for a test in a scratch folder.
#pragma once
#include <httplib.h>

#include <chrono>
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
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  bool listening() const { return port_ > 0; }
  int port() const { return port_; }
  const std::string& line() const { return line_; }
  std::unique_ptr<httplib::Client> client() const;
  void kill_now();  // SIGKILL, and waits for it to go

 private:
  std::unique_ptr<Process> process_;
  int port_ = 0;
  std::string line_;
};

// A sending's body: {"name": name, "keys": keys} (or "link").
std::string sending_json(const std::string& name, const std::string& field,
                         const std::string& value);
// A stored game of the tests, by its path in the source tree.
std::string source_file(const std::string& path);
