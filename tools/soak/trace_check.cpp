/*
 * Reads a play trace as text and checks it one pass at a time. feed takes the header first, then
 * turns each line into a row of floats and a key name for check_pass, which tests the row by
 * itself and then against the row before it. That previous row and whether it ended with Esc
 * decide if a pass opens a new game or continues one. Changes between two rows of the same game
 * are also what the event counters in SoakStats are drawn from.
 */
#include "trace_check.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "game/trace_columns.h"
#include "platform/session/key_script.h"

// Counters are summed, but the two level fields are maxima: merging runs that reached 3 and 5
// gives 5.
void SoakStats::add(const SoakStats& o) {
  passes += o.passes;
  games += o.games;
  practice_passes += o.practice_passes;
  levels_won += o.levels_won;
  games_lost += o.games_lost;
  shots += o.shots;
  powers_used += o.powers_used;
  hidden_sequences += o.hidden_sequences;
  items_placed += o.items_placed;
  for (size_t m = 0; m < passes_by_mode.size(); ++m) passes_by_mode[m] += o.passes_by_mode[m];
  highest_level = std::max(highest_level, o.highest_level);
  highest_escaped_level = std::max(highest_escaped_level, o.highest_escaped_level);
}

namespace {

#define FLUMB_TRACE_FIELD(name) name,
// The enumerators serve as indexes into a row, so their order must be the trace's column order:
// tick is 0, key is 1, and the listed fields follow from 2. The assertions below tie the count to
// the names and to the row's size.
enum Column { tick, key, FLUMB_TRACE_FIELDS(FLUMB_TRACE_FIELD) column_count };
#undef FLUMB_TRACE_FIELD
constexpr auto& column_names = trace_column_names;
static_assert(column_count == TraceChecker::columns);
static_assert(column_names.size() == column_count);

std::string header_line() {
  std::string line;
  for (std::string_view name : column_names) line.append(line.empty() ? "" : "\t").append(name);
  return line;
}

bool whole(float v) {
  return v == std::floor(v);
}
bool whole_in(float v, float lo, float hi) {
  return whole(v) && v >= lo && v <= hi;
}
bool half_steps(float v) {
  return whole(v * 2);
}
// Allows 2 pixels each way, x 153..157 and y 93..97, as much as one pass may move the player.
bool near_start(const std::array<float, 29>& s) {
  return std::fabs(s[player_x] - 155) <= 2 && std::fabs(s[player_y] - 95) <= 2;
}

// The box of each food kind.
constexpr float kind_w[] = {30, 25, 28, 16};
// Width and height are each one less than the item's sprite on the sheet: kind 2 is 28 x 14 here
// and 29 x 15 there.
constexpr float kind_h[] = {10, 10, 14, 18};

// x is the first of six neighbouring columns: x, y, width, height, kind and state. An empty slot
// has both coordinates at exactly 0, and in a mode that uses the slot its state must be 1; a slot
// holding an item has state 0.
std::optional<std::string> check_slot(const std::array<float, 29>& s, int x, const char* slot,
                                      bool in_use) {
  const float ix = s[x], iy = s[x + 1], w = s[x + 2], h = s[x + 3], kind = s[x + 4],
              state = s[x + 5];
  const std::string name = slot;
  // Must come before the box test, which uses the kind as an array index.
  if (!whole_in(kind, 0, 3)) return name + " kind outside 0..3";
  if (!(state == 0 || state == 1)) return name + " state not 0 or 1";
  if (!((w == 0 && h == 0) ||
        (w == kind_w[static_cast<int>(kind)] && h == kind_h[static_cast<int>(kind)])))
    return name + " box does not match its kind";
  const bool present = ix > 0 && iy > 0;
  if (!present) {
    if (ix != 0 || iy != 0) return name + " half emptied";
    if (in_use && state != 1) return name + " empty but not rolling";
    return std::nullopt;
  }
  if (!in_use) return name + " holds an item in a mode without it";
  if (state != 0) return name + " holds an item but still rolls";
  if (!whole(ix) || !whole(iy)) return name + " off the whole pixels";
  // Placed at 20..279 x 20..159, then held near the field by 4 a pass against a
  // creep of at most 3.
  if (ix < 12 || ix + w > 309 || iy < 2 || iy + h > 190) return name + " left the field";
  return std::nullopt;
}

}  // namespace

std::vector<std::string> TraceChecker::column_list() {
  return {column_names.begin(), column_names.end()};
}

std::optional<std::string> TraceChecker::feed(std::string_view line) {
  if (!header_seen_) {
    header_seen_ = true;
    if (line.substr(0, 14) != "tick\tkey_text\t") return "no trace header";
    if (line != header_line()) return "the trace's columns are not the ones this checker reads";
    return std::nullopt;
  }
  std::array<float, columns> s{};
  std::string_view key_name;
  size_t at = 0;
  for (int c = 0; c < columns; ++c) {
    // Without a further tab the field runs to the end of the line. The position then becomes size
    // + 1, which is how a line of the right length is told from a long one after the loop.
    const size_t end = std::min(line.find('\t', at), line.size());
    const std::string_view field = line.substr(at, end - at);
    if (field.empty()) return "a missing column";
    if (c == key) {
      key_name = field;
    } else {
      float v = 0;
      const auto [ptr, error] = std::from_chars(field.data(), field.data() + field.size(), v);
      // The whole field must be used up, so "12x" fails; from_chars also accepts "inf" and "nan",
      // hence the test for a finite value.
      if (error != std::errc{} || ptr != field.data() + field.size() || !std::isfinite(v))
        return "column " + std::to_string(c) + " is not a finite number: '" + std::string(field) +
               "'";
      s[static_cast<size_t>(c)] = v;
    }
    at = end + 1;
    // Also keeps the next substr from starting past the end of the line, where it would throw.
    if (c < columns - 1 && end == line.size()) return "a short line";
  }
  if (at <= line.size()) return "a long line";
  return check_pass(s, key_name);
}

std::optional<std::string> TraceChecker::check_pass(const std::array<float, columns>& s,
                                                    std::string_view key_name) {
  if (key_name != "none" && !key_from_name(key_name))
    return "unknown key '" + std::string(key_name) + "'";
  if (!whole_in(s[player_dir], 1, 16)) return "player_dir outside 1..16";
  if (!whole_in(s[player_step], 0, 6)) return "player_step outside 0..6";
  if (!whole(s[player_x]) || !whole(s[player_y])) return "player off the whole pixels";
  // The 16 x 15 player inside the field (10,10)-(310,190).
  if (s[player_x] < 10 || s[player_x] > 295 || s[player_y] < 10 || s[player_y] > 176)
    return "player off the field";
  if (!whole_in(s[mode], 1, 4)) return "mode outside 1..4";
  if (!whole(s[level]) || s[level] < 0) return "level not a whole number of 0 and up";
  const bool two_slots = s[mode] == 2 || s[mode] == 4;
  if (auto e = check_slot(s, item1_x, "item1", true)) return e;
  if (auto e = check_slot(s, item2_x, "item2", two_slots)) return e;

  // When any of the three is 0, all of them and shot_frame must be 0; shot_travel may still hold a
  // value up to 20.
  const bool flying = s[shot_dir] > 0 && s[shot_x] > 0 && s[shot_y] > 0;
  if (!whole_in(s[shot_dir], 0, 16)) return "shot_dir outside 0..16";
  if (!whole_in(s[shot_travel], 0, 20)) return "shot_travel outside 0..20";
  if (!whole_in(s[shot_frame], 0, 4)) return "shot_frame outside 0..4";
  if (flying) {
    if (!half_steps(s[shot_x]) || !half_steps(s[shot_y])) return "shot off the half pixels";
    if (s[shot_x] < 18 || s[shot_x] > 298 || s[shot_y] < 18 || s[shot_y] > 178)
      return "a shot flies past the edge where it ends";
    if (s[shot_travel] < 1 || s[shot_travel] > 19)
      return "a shot in flight with shot_travel outside 1..19";
  } else if (s[shot_x] != 0 || s[shot_y] != 0 || s[shot_dir] != 0 || s[shot_frame] != 0) {
    return "a shot ended but not cleared";
  }

  if (!whole(s[weight])) return "weight not whole";
  if (s[level] == 0 && s[weight] != 0) return "weight in practice";
  // The upper bound is exclusive and grows with the level: level 1 allows 150..1399, level 3
  // allows 150..2399.
  if (s[level] > 0 && (s[weight] < 150 || s[weight] >= 500 * s[level] + 650 + 250))
    return "weight outside 150 .. the level's limit";
  if (!whole_in(s[power_roll], 0, 299)) return "power_roll outside 0..299";
  const float power_end = two_slots ? 100 : 40;
  if (!whole_in(s[power_state], 0, power_end - 1)) return "power_state past the power's end";
  if (!whole_in(s[cheat_step], 0, 3)) return "cheat_step outside 0..3";
  if (s[cheat_step] == 3 && !(s[power_state] == 3 || s[power_state] <= 1))
    return "the hidden sequence done but the power not kept on";

  const bool new_game = !have_previous_ || previous_escaped_;
  const auto& p = previous_;
  // These rules hold across games too: neither the clock nor cheat_step goes back when a new game
  // starts.
  if (have_previous_) {
    if (s[tick] <= p[tick]) return "passes out of the clock's order";
    if (s[cheat_step] < p[cheat_step]) return "cheat_step went back";
    if (s[cheat_step] > p[cheat_step] && (s[mode] != 4 || s[cheat_step] != p[cheat_step] + 1))
      return "cheat_step moved outside mode 4 or by more than one";
  }
  if (new_game) {
    if (!near_start(s)) return "a game that does not start at the start position";
    if (s[level] > 1) return "a game that starts above level 1";
    // At least one tick must lie between games: after Esc at tick 100, the next game may start at
    // 102 but not at 101.
    if (have_previous_ && s[tick] <= p[tick] + 1) return "a new game without the menu between";
    ++stats_.games;
  } else {
    if (s[mode] != p[mode]) return "mode changed during a game";
    // A level rises by one at a time, and practice, level 0, never turns into a level.
    if (s[level] != p[level] && (s[level] != p[level] + 1 || p[level] == 0))
      return "level changed by other than one level won";
    if (s[level] == p[level] + 1) ++stats_.levels_won;
    // A loss is inferred from a sharp fall in weight on the same level: on level 1, from 900 or
    // more to below 750.
    const bool lost = s[level] == p[level] && s[level] > 0 &&
                      p[weight] >= 500 * p[level] + 650 - 250 && s[weight] < 500 * s[level] + 250;
    if (lost) ++stats_.games_lost;
    // A longer gap is accepted only when the pass before stood near the start position.
    if (!near_start(p) && s[tick] != p[tick] + 1) return "passes not one tick apart";
    // A pass that ends near the start is exempt, so the player may be put back there from
    // anywhere.
    if (!near_start(s) &&
        (std::fabs(s[player_x] - p[player_x]) > 2 || std::fabs(s[player_y] - p[player_y]) > 2))
      return "the player jumped";
    // Events are counted where a value changes, so a shot in flight over many passes counts once.
    if (s[shot_travel] == 1 && p[shot_travel] == 0) ++stats_.shots;
    if (s[power_state] >= 2 && p[power_state] == 1) ++stats_.powers_used;
    if (s[cheat_step] == 3 && p[cheat_step] == 2) ++stats_.hidden_sequences;
    if ((s[item1_x] > 0 && p[item1_x] == 0) || (s[item2_x] > 0 && p[item2_x] == 0))
      ++stats_.items_placed;
  }

  ++stats_.passes;
  // The mode was checked to be 1..4, so it fits the five entries; entry 0 stays unused.
  ++stats_.passes_by_mode[static_cast<size_t>(s[mode])];
  if (s[level] == 0) ++stats_.practice_passes;
  stats_.highest_level = std::max(stats_.highest_level, s[level]);
  previous_escaped_ = key_name == "Esc";
  if (previous_escaped_)
    stats_.highest_escaped_level = std::max(stats_.highest_escaped_level, s[level]);
  // Reached only by a pass that broke no rule, so a rejected line never becomes the one the next
  // is compared with.
  previous_ = s;
  have_previous_ = true;
  return std::nullopt;
}
