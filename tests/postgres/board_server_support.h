// A real flumberdash-board on loopback, for as long as it lives.
#pragma once
#include <httplib.h>

#include <memory>
#include <string>

#include "support/run_support.h"

class BoardServer {
 public:
  // Starts the board on db, on a free loopback port, with no limit a minute;
  // throws with its error output when it does not say where it listens.
  explicit BoardServer(const std::string& db);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  int port() const { return port_; }
  // A client of this board, keeping its connection, bounded in time.
  std::unique_ptr<httplib::Client> client() const;

 private:
  ScratchDir dir_{false};
  std::unique_ptr<Process> board_;
  int port_ = 0;
};

// A sending's body: a name and a key script.
std::string sending_body(const std::string& name, const std::string& keys);
// A stored game's key script, its start tick changed so that each start is a
// game of its own (a digest of its own).
std::string stored_game(const std::string& name, uint32_t start_tick);
