// Play traces of the real program: run a key script of tests/replay with
// --trace, read the trace back into rows, compare it with the stored one, and
// check the rules every pass keeps.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/trace_columns.h"
#include "support/run_support.h"

#define FLUMB_TRACE_FIELD(name) name,
enum Field { FLUMB_TRACE_FIELDS(FLUMB_TRACE_FIELD) field_count };
#undef FLUMB_TRACE_FIELD

inline const std::vector<std::string> trace_header(trace_column_names.begin(),
                                                   trace_column_names.end());

struct Row {
  int pass = 0;  // 1-based, counted over the whole run
  uint64_t tick = 0;
  std::string key;
  std::array<float, field_count> value{};
  float operator[](Field f) const { return value[f]; }
  // A slot's item: x, y, w, h, kind, state.
  float item(int slot, int what) const { return value[(slot == 1 ? item1_x : item2_x) + what]; }
};

inline std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream s(line);
  std::string field;
  while (std::getline(s, field, '\t')) fields.push_back(field);
  return fields;
}

inline std::vector<Row> parse_trace(const std::string& text) {
  std::vector<Row> rows;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) {
    ADD_FAILURE() << "empty trace";
    return rows;
  }
  EXPECT_EQ(split_tabs(line), trace_header);
  while (std::getline(in, line)) {
    const auto fields = split_tabs(line);
    if (fields.size() != trace_header.size()) {
      ADD_FAILURE() << "bad trace line: " << line;
      break;
    }
    Row row;
    row.pass = static_cast<int>(rows.size()) + 1;
    row.tick = std::stoull(fields[0]);
    row.key = fields[1];
    for (int f = 0; f < field_count; ++f) row.value[f] = std::stof(fields[2 + f]);
    rows.push_back(row);
  }
  return rows;
}

struct GameRun {
  std::unique_ptr<ScratchDir> dir = std::make_unique<ScratchDir>();
  RunResult result;
  std::string trace;
  std::vector<Row> rows;
};

inline std::filesystem::path replay_file(const std::string& name) {
  return std::filesystem::path(FLUMB_SOURCE_DIR) / "tests" / "replay" / name;
}

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs tests/replay/<name>.keys in a scratch directory holding the data files
// (and this record file, when given), with the trace on.
inline GameRun run_game_keys(const std::string& name, const std::string& record = "",
                             std::vector<std::string> extra_args = {}) {
  GameRun run;
  if (!record.empty()) run.dir->write("flumb.yah", record);
  std::vector<std::string> args = {"--headless", "--replay", replay_file(name + ".keys").string(),
                                   "--trace", "trace.tsv"};
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  run.result = run_flumberdash(*run.dir, args);
  run.trace = run.dir->read("trace.tsv");
  run.rows = parse_trace(run.trace);
  return run;
}

// The stored trace of the same run, line by line; names the first line that
// differs. FLUMB_UPDATE_TRACES=1 stores the new one instead.
inline void expect_stored_trace(const std::string& name, const std::string& trace) {
  const auto stored_path = replay_file(name + ".trace");
  if (std::getenv("FLUMB_UPDATE_TRACES") != nullptr) {
    std::ofstream(stored_path, std::ios::binary) << trace;
    return;
  }
  std::istringstream stored(read_text(stored_path)), fresh(trace);
  std::string a, b;
  for (int line = 1;; ++line) {
    const bool more_a = static_cast<bool>(std::getline(stored, a));
    const bool more_b = static_cast<bool>(std::getline(fresh, b));
    if (!more_a && !more_b) return;
    if (!more_a || !more_b || a != b) {
      ADD_FAILURE() << name << ".trace differs first at line " << line << "\n  stored: " << a
                    << "\n  now:    " << b;
      return;
    }
  }
}

// The shot's start offsets and moves by direction.
inline const float shot_start[17][2] = {{0, 0},  {5, -3},  {8, -3}, {10, -1}, {13, 2}, {13, 5},
                                        {12, 7}, {12, 10}, {8, 11}, {5, 12},  {3, 11}, {1, 9},
                                        {-1, 7}, {-2, 5},  {-2, 2}, {-1, -1}, {2, -3}};
inline const float shot_move[17][2] = {{0, 0},     {0, -5.5f}, {2.5f, -5}, {4, -4},    {5, -2.5f},
                                       {5.5f, 0},  {5, 2.5f},  {4, 4},     {2.5f, 5},  {0, 5.5f},
                                       {-2.5f, 5}, {-4, 4},    {-5, 2.5f}, {-5.5f, 0}, {-5, -2.5f},
                                       {-4, -4},   {-2.5f, -5}};

inline bool in_flight(const Row& r) {
  return r[shot_dir] > 0 && r[shot_x] > 0 && r[shot_y] > 0;
}

// Whether the slot's box (held or empty) overlaps the player's at the end of the pass.
inline bool touches_player(const Row& r, int slot) {
  const float x = r.item(slot, 0), y = r.item(slot, 1), w = r.item(slot, 2), h = r.item(slot, 3);
  const float px = r[player_x], py = r[player_y];
  return x < px + 15 && y < py + 14 && px < x + w && py < y + h;
}

inline float slot_gain(const Row& r, int slot) {
  if (slot == 2) return 100;
  return r[mode] == 3 || r[mode] == 4 ? 150 : 75;
}

// What one pass did to the food, read from its row and the row before.
struct FoodEvents {
  bool eaten[3] = {};  // by slot
  bool shot[3] = {};   // removed by the projectile
  bool placed[3] = {};
};

inline bool slot_used(const Row& r, int slot) {
  return slot == 1 || r[mode] == 2 || r[mode] == 4;
}

inline FoodEvents food_events(const Row& before, const Row& after) {
  FoodEvents e;
  for (int slot = 1; slot <= 2; ++slot) {
    if (!slot_used(after, slot)) continue;
    e.eaten[slot] = touches_player(before, slot);
    const bool held_before = before.item(slot, 0) > 0 && before.item(slot, 1) > 0;
    const bool held_after = after.item(slot, 0) > 0 && after.item(slot, 1) > 0;
    // A shot item goes after this pass's roll, so it cannot come back in the same pass.
    e.placed[slot] = held_after && (!held_before || e.eaten[slot]);
    e.shot[slot] = held_before && !e.eaten[slot] && !held_after;
  }
  return e;
}

// The rules every pass keeps, checked from each row to the next within a game
// (a game ends with the pass that read Escape). A level-end screen waits inside
// its pass, so the tick jumps before the pass after it.
inline void check_pass_rules(const std::vector<Row>& rows) {
  bool after_level_end = false;
  for (size_t n = 1; n < rows.size(); ++n) {
    const Row& a = rows[n - 1];
    const Row& b = rows[n];
    if (a.key == "Esc") {  // a new game starts
      after_level_end = false;
      continue;
    }
    const std::string at =
        "pass " + std::to_string(b.pass) + " (tick " + std::to_string(b.tick) + ")";
    const bool won = a[weight] == 150;
    const bool lost = !won && a[level] > 0 && a[weight] >= 500 * a[level] + 650;
    if (after_level_end) {
      EXPECT_GT(b.tick, a.tick + 1) << at << ": the screen waited for Enter";
    } else {
      EXPECT_EQ(b.tick, a.tick + 1) << at << ": one pass a tick";
    }
    after_level_end = won || lost;

    // The field keeps the player.
    EXPECT_TRUE(b[player_x] >= 10 && b[player_x] <= 295 && b[player_y] >= 10 && b[player_y] <= 176)
        << at;

    // Weight: a pound a pass, the gains of what was eaten, a fresh start after a level end.
    if (won || lost) {
      EXPECT_EQ(b[level], a[level] + (won ? 1 : 0)) << at;
      const float start = 500 * b[level] - 1;
      const float slot2 = slot_used(b, 2) && b[power_state] < 2 ? 100 : 0;
      EXPECT_TRUE(b[weight] == start || b[weight] == start + slot2) << at << ": " << b[weight];
      continue;
    }
    EXPECT_EQ(b[level], a[level]) << at;
    const FoodEvents food = food_events(a, b);
    float expected = a[weight] - (a[level] > 0 ? 1 : 0);
    for (int slot = 1; slot <= 2; ++slot) {
      if (food.eaten[slot] && b[level] > 0 && b[power_state] < 2) expected += slot_gain(b, slot);
    }
    EXPECT_EQ(b[weight], expected) << at;

    // New food is placed away from the player (as it stood before this pass's step),
    // give or take one pass's hold and creep.
    for (int slot = 1; slot <= 2; ++slot) {
      if (!food.placed[slot]) continue;
      EXPECT_TRUE(std::abs(b.item(slot, 0) - a[player_x]) > 71 ||
                  std::abs(b.item(slot, 1) - a[player_y]) > 71)
          << at << ": slot " << slot << " placed at " << b.item(slot, 0) << "," << b.item(slot, 1)
          << " near the player at " << a[player_x] << "," << a[player_y];
    }
    if (!slot_used(b, 2)) {
      EXPECT_EQ(b[item2_x], 0) << at;
    }

    // The shot: fired from the player's corner facing as it stood, then one move a pass,
    // and never left standing near an edge.
    if (in_flight(b)) {
      const int d = static_cast<int>(b[shot_dir]);
      ASSERT_TRUE(d >= 1 && d <= 16) << at;
      EXPECT_TRUE(b[shot_x] >= 18 && b[shot_x] <= 298 && b[shot_y] >= 18 && b[shot_y] <= 178 &&
                  b[shot_travel] < 20)
          << at << ": shot at " << b[shot_x] << "," << b[shot_y];
      float from_x = a[shot_x], from_y = a[shot_y];
      if (!in_flight(a)) {
        EXPECT_EQ(b[shot_dir], a[player_dir]) << at;
        from_x = a[player_x] + shot_start[d][0];
        from_y = a[player_y] + shot_start[d][1];
      }
      EXPECT_EQ(b[shot_x], from_x + shot_move[d][0]) << at;
      EXPECT_EQ(b[shot_y], from_y + shot_move[d][1]) << at;
      EXPECT_EQ(b[shot_travel], a[shot_travel] + 1) << at;
    }

    // The power move counts up while active and ends at its mode's end value.
    const float end = b[mode] == 2 || b[mode] == 4 ? 100 : 40;
    if (b[cheat_step] == 3) {
      EXPECT_EQ(b[power_state], 3) << at;
    } else if (a[power_state] >= 2) {
      const float next = a[power_state] + 1 == end ? 0 : a[power_state] + 1;
      EXPECT_EQ(b[power_state], next) << at;
    } else {
      EXPECT_LE(b[power_state], 3) << at;
    }
    EXPECT_GE(b[cheat_step], a[cheat_step]) << at;
  }
}

// The games of a run: each ends with the pass that read Escape.
inline std::vector<std::vector<Row>> split_games(const std::vector<Row>& rows) {
  std::vector<std::vector<Row>> games(1);
  for (const Row& r : rows) {
    games.back().push_back(r);
    if (r.key == "Esc") games.emplace_back();
  }
  if (games.back().empty()) games.pop_back();
  return games;
}

// The row of the pass that started at this tick.
inline const Row& row_at(const std::vector<Row>& rows, uint64_t tick) {
  for (const Row& r : rows) {
    if (r.tick == tick) return r;
  }
  ADD_FAILURE() << "no pass at tick " << tick;
  return rows.front();
}

// Food eaten in the passes of a run (outside level-end passes), as (row, slot).
inline std::vector<std::pair<Row, int>> meals(const std::vector<Row>& rows) {
  std::vector<std::pair<Row, int>> found;
  for (size_t n = 1; n < rows.size(); ++n) {
    const Row& a = rows[n - 1];
    if (a.key == "Esc" || rows[n].tick != a.tick + 1 || a[weight] == 150 ||
        (a[level] > 0 && a[weight] >= 500 * a[level] + 650)) {
      continue;
    }
    const FoodEvents e = food_events(a, rows[n]);
    for (int slot = 1; slot <= 2; ++slot) {
      if (e.eaten[slot] && a.item(slot, 0) > 0) found.emplace_back(rows[n], slot);
    }
  }
  return found;
}

// The colours of a rectangle of a screenshot (corners included).
inline std::set<int> colours_in(const Picture& p, int x1, int y1, int x2, int y2) {
  std::set<int> found;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) found.insert(p.at(x, y));
  }
  return found;
}

// A stored game's key script through the program, its passes checked against
// the rules and its trace against the stored one (when it ran to its end).
inline GameRun replay_stored_game(const std::string& name, const std::string& record = "",
                                  std::vector<std::string> extra_args = {}) {
  GameRun run = run_game_keys(name, record, std::move(extra_args));
  if (run.result.status != 0) return run;
  check_pass_rules(run.rows);
  expect_stored_trace(name, run.trace);
  return run;
}
