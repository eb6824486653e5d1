#include "app/output_check.h"

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sprite_sheet_search.h"
#include "platform/game_directory.h"

namespace fs = std::filesystem;

namespace {

struct FileId {
  dev_t device;
  ino_t inode;
};

std::optional<FileId> id_of(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId{st.st_dev, st.st_ino};
}

}  // namespace

// An output over one of the program's own inputs would destroy it before it is
// read, or while: the sheet, the record, the replayed script. Told by device
// and inode, so another name or a link for the same file is caught too.
void refuse_outputs_over_inputs(const Options& o) {
  std::vector<std::pair<const char*, std::string>> inputs{{"the sprite sheet", "flumb.spr"},
                                                          {"the record", "flumb.yah"}};
  if (o.replay) inputs.emplace_back("the key script replayed", *o.replay);
  if (o.data) inputs.emplace_back("the sprite sheet", (fs::path(*o.data) / sprite_sheet_name));
  // The game's own folder: the window plays there, a headless run may read its sheet.
  if (const std::optional<fs::path> user = user_data_directory()) {
    inputs.emplace_back("the sprite sheet", (*user / "flumb.spr").string());
    inputs.emplace_back("the record", (*user / "flumb.yah").string());
  }
  std::vector<std::pair<const char*, std::string>> outputs;
  if (o.trace) outputs.emplace_back("--trace", *o.trace);
  if (o.record) outputs.emplace_back(o.record_over ? "--record-over" : "--record", *o.record);
  if (o.screenshot) outputs.emplace_back("--screenshot", *o.screenshot);
  for (const auto& [tick, path] : o.screenshots_at) outputs.emplace_back("--screenshot-at", path);
  if (o.movie) outputs.emplace_back("--movie", o.movie->path);
  for (const auto& [option, output] : outputs) {
    const std::optional<FileId> out = id_of(output);
    if (!out) continue;
    for (const auto& [what, input] : inputs) {
      const std::optional<FileId> in = id_of(input);
      if (in && in->device == out->device && in->inode == out->inode)
        throw UsageError{std::string(option) + " '" + shown(output) + "' is " + what +
                         "; it would be overwritten"};
    }
  }
}
