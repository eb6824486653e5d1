#include "app/output_check.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/sprite_sheet_search.h"
#include "platform/game_directory.h"
#include "platform/output_file.h"
#include "platform/same_file.h"
#ifdef FLUMB_HAVE_SDL
#include "app/settings.h"
#include "app/window_state.h"
#endif

namespace fs = std::filesystem;

namespace {

// What an option writes, as its messages name it.
std::string output_kind(const std::string& option) {
  if (option == "--trace") return "trace";
  if (option == "--movie") return "movie";
  if (option == "--record" || option == "--record-over") return "key script";
  return "screenshot";
}

}  // namespace

// Every output must be able to take a file, and none may land on another or
// on one of the program's own inputs (the sheet, the record, the replayed
// script, the settings): each would destroy the other, before it is read or
// while. Said before anything is written.
void refuse_outputs_over_inputs(const Options& o) {
  std::vector<NamedPath> paths{{"the sprite sheet", "flumb.spr"}, {"the record", "flumb.yah"}};
  if (o.replay) paths.push_back({"the key script replayed", *o.replay});
  if (o.data) paths.push_back({"the sprite sheet", (fs::path(*o.data) / sprite_sheet_name)});
  // The game's own folder: the window plays there, a headless run may read its sheet.
  if (const std::optional<fs::path> user = user_data_directory()) {
    paths.push_back({"the sprite sheet", (*user / "flumb.spr").string()});
    paths.push_back({"the record", (*user / "flumb.yah").string()});
  }
#ifdef FLUMB_HAVE_SDL
  // The settings, read at the start and written once when missing, and the
  // window's remembered place, written at the end.
  if (!o.headless && !o.no_config) {
    const std::optional<fs::path> settings =
        o.config ? fs::path(*o.config) : default_settings_path();
    if (settings) paths.push_back({o.config ? "--config" : "the settings file", *settings, true});
    if (const std::optional<fs::path> state = default_window_state_path(); state && !o.config)
      paths.push_back({"the window's remembered place", *state, true});
  }
#endif
  const size_t outputs = paths.size();
  if (o.trace) paths.push_back({"--trace", *o.trace, true});
  if (o.record) paths.push_back({o.record_over ? "--record-over" : "--record", *o.record, true});
  if (o.screenshot) paths.push_back({"--screenshot", *o.screenshot, true});
  for (const auto& [tick, path] : o.screenshots_at)
    paths.push_back({"--screenshot-at", path, true});
  if (o.movie) paths.push_back({"--movie", o.movie->path, true});
  for (size_t i = outputs; i < paths.size(); ++i) {
    const std::string problem = output_path_problem(paths[i].path);
    if (!problem.empty())
      throw UsageError{"cannot write " + output_kind(paths[i].name) + " '" + shown(paths[i].path) +
                       "': " + problem};
  }
  const auto twice = find_one_file_twice(paths);
  if (!twice) return;
  const NamedPath& a = paths[twice->first];
  const NamedPath& b = paths[twice->second];
  if (a.written && b.written)
    throw UsageError{a.name + " '" + shown(a.path) + "' and " + b.name + " '" + shown(b.path) +
                     "' are one file; one would be lost"};
  const NamedPath& output = a.written ? a : b;
  const NamedPath& input = a.written ? b : a;
  throw UsageError{output.name + " '" + shown(output.path) + "' is " + input.name +
                   "; it would be overwritten"};
}
