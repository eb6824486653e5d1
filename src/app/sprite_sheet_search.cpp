/*
 * Takes the first folder, in a fixed order, that holds the sprite sheet as a regular file, and
 * hands its path to keep_file_at when the bare name would not lead there.
 */
#include "app/sprite_sheet_search.h"

#include <filesystem>
#include <vector>

#include "app/options.h"
#include "platform/files.h"
#include "platform/game_directory.h"

namespace fs = std::filesystem;

// Only the sheet is read from there: the record stays here.
bool find_sprite_sheet(const std::optional<std::string>& data_dir, std::string& error) {
  std::vector<fs::path> folders{data_dir.value_or(".")};
  if (!data_dir) {
    if (std::optional<fs::path> user = user_data_directory()) folders.push_back(*user);
    for (const fs::path& shipped : shipped_data_directories()) folders.push_back(shipped);
  }
  std::string looked_in;
  for (size_t i = 0; i < folders.size(); ++i) {
    std::error_code e;
    const fs::path sheet = folders[i] / sprite_sheet_name;
    if (fs::is_regular_file(sheet, e)) {
      // Without data_dir, folder 0 is the current one, where the bare name already finds the
      // sheet.
      if (i > 0 || data_dir) keep_file_at(sprite_sheet_name, sheet.string());
      return true;
    }
    // Three folders read as "the current folder, A or B".
    if (i > 0) looked_in += i + 1 == folders.size() ? " or " : ", ";
    looked_in += data_dir || i > 0 ? shown(folders[i].string(), 100) : "the current folder";
  }
  error = std::string("no ") + sprite_sheet_name + " in " + looked_in;
  return false;
}
