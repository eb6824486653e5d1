// The sendings a minute each address may make, held in memory only: no address
// is ever stored. Each board server counts its own.
#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

class SendingLimit {
 public:
  explicit SendingLimit(int per_minute) : per_minute_(per_minute) {}
  // True when the address may send now (and counts the sending); always true
  // for a limit of 0.
  bool allow(const std::string& address, std::chrono::steady_clock::time_point now);

 private:
  struct Count {
    std::chrono::steady_clock::time_point since;
    int sendings = 0;
  };
  int per_minute_;
  std::mutex mutex_;
  std::unordered_map<std::string, Count> counts_;
};
