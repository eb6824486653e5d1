// Checks a play trace line by line: every pass leaves the game state within the
// ranges the game keeps, and passes follow the clock one tick apart.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SoakStats {
  uint64_t passes = 0, games = 0, practice_passes = 0, levels_won = 0, games_lost = 0;
  uint64_t shots = 0, powers_used = 0, hidden_sequences = 0, items_placed = 0;
  std::array<uint64_t, 5> passes_by_mode{};
  float highest_level = 0;
  float highest_escaped_level = 0;  // the level of a game left with Esc
  void add(const SoakStats& other);
};

class TraceChecker {
 public:
  // The first line is the header. Returns a reason when the line breaks a rule.
  std::optional<std::string> feed(std::string_view line);
  const SoakStats& stats() const { return stats_; }
  // The columns it reads, by name, in order.
  static std::vector<std::string> column_list();
  static constexpr int columns = 29;

 private:
  std::optional<std::string> check_pass(const std::array<float, columns>& s, std::string_view key);
  bool header_seen_ = false;
  bool have_previous_ = false;
  bool previous_escaped_ = false;
  std::array<float, columns> previous_{};
  SoakStats stats_;
};
