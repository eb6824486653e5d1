/*
 * Finds the kept games that hold a standing record by comparing what each one raised with the
 * record file now in its game folder.
 */
#include "app/kept_game_record.h"

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include "platform/file_safety.h"
#include "record/record.h"

namespace {
// The record file is small; anything larger is no record.
constexpr size_t largest_record_file = 4096;

std::optional<Record> record_of_folder(const std::string& folder) {
  std::string reason;
  const std::optional<std::string> text = read_regular_file(
      (std::filesystem::path(folder) / "flumb.yah").string(), largest_record_file, reason);
  return text ? record_in_text(*text) : std::nullopt;
}

// Both record values are rounded before comparing, so a best_level of 2.9999 matches a
// record_level of 3.
bool set_this_record(const KeptGame& game, const Record& record) {
  return game.record_level == std::lround(record.best_level) &&
         game.record_mode == std::lround(record.best_mode);
}
}  // namespace

void mark_record_holders(std::vector<KeptGame>& games) {
  std::set<std::string> settled;  // folders whose record's game is found
  for (KeptGame& game : games) {
    // Once a folder is settled, its older games are passed over even if they raised the same level
    // and mode; until then each candidate reads the file again.
    if (!game.raised_record || game.game_folder.empty() || settled.count(game.game_folder) != 0)
      continue;
    const std::optional<Record> record = record_of_folder(game.game_folder);
    if (record && set_this_record(game, *record)) {
      game.holds_record = true;
      settled.insert(game.game_folder);
    }
  }
}
