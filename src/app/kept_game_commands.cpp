#include "app/kept_game_commands.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

#include "app/hall_of_fame.h"
#include "app/kept_game_record.h"
#include "app/key_link.h"
#include "app/options.h"
#include "platform/file_safety.h"
#include "platform/session/kept_games.h"

namespace fs = std::filesystem;

namespace {

// What a board takes as one sending; a kept game is far smaller.
constexpr size_t longest_sent_game = 256 * 1024;

// The kept games, each file passed over said on stderr, the record's game
// marked; nullopt, with the reason, when the folder is not used.
std::optional<std::vector<KeptGame>> read_kept_games(const fs::path& folder, std::string& reason) {
  std::vector<std::string> passed_over;
  auto listed = list_kept_games(folder, passed_over);
  for (const std::string& line : passed_over)
    std::fprintf(stderr, "flumberdash: %s\n", line.c_str());
  if (auto* why = std::get_if<std::string>(&listed)) {
    reason = *why;
    return std::nullopt;
  }
  std::vector<KeptGame>& games = std::get<std::vector<KeptGame>>(listed);
  mark_record_holders(games);
  return std::move(games);
}

// What --link takes for a kept game, as --watch does: last, record or a place
// in --games (a file of such a name is ./NAME).
bool names_kept_game(const std::string& name) {
  return name == "last" || name == "record" ||
         (!name.empty() && name.size() <= 4 &&
          name.find_first_not_of("0123456789") == std::string::npos);
}

}  // namespace

int list_games() {
  const std::optional<fs::path> folder = kept_games_folder();
  if (!folder) {
    std::fputs("flumberdash: no home folder, so no kept games\n", stderr);
    return 1;
  }
  std::string reason;
  const std::optional<std::vector<KeptGame>> games = read_kept_games(*folder, reason);
  if (!games) {
    std::fprintf(stderr, "flumberdash: --games: %s\n", reason.c_str());
    return 1;
  }
  if (games->empty()) std::printf("No kept games yet in %s\n", folder->c_str());
  for (size_t i = 0; i < games->size(); ++i)
    std::printf("%s\n", describe_kept_game(i + 1, (*games)[i]).c_str());
  if (!games->empty())
    std::printf(
        "Watch one with flumberdash --watch N (or last, or record); add --headless\n"
        "to run it on the virtual clock.\n");
  return 0;
}

std::pair<std::string, KeyScript> load_kept_game(const std::string& option,
                                                 const std::string& name) {
  const std::optional<fs::path> folder = kept_games_folder();
  if (!folder) throw UsageError{option + ": no home folder, so no kept games"};
  std::string reason;
  const std::optional<std::vector<KeptGame>> games = read_kept_games(*folder, reason);
  if (!games) throw UsageError{option + ": " + reason};
  const std::optional<KeptGame> game = pick_kept_game(*games, name, reason);
  if (!game) throw UsageError{option + " " + shown(name, 20) + ": " + reason};
  auto script = read_kept_script(*folder, game->name);
  if (auto* why = std::get_if<std::string>(&script)) throw UsageError{*why};
  return {(*folder / game->name).string(), std::get<KeyScript>(std::move(script))};
}

KeyScript load_script(const std::string& path) {
  auto read = is_key_link(path) ? read_key_link(path) : read_key_script_file(path, shown(path));
  if (auto* reason = std::get_if<std::string>(&read)) throw UsageError{*reason};
  return std::get<KeyScript>(std::move(read));
}

// A game no reader of links would take is refused.
void print_link(const std::string& name, const std::string& base) {
  const KeyScript script =
      names_kept_game(name) ? load_kept_game("--link", name).second : load_script(name);
  const std::string fragment = key_link_fragment(script);
  if (const std::optional<std::string> why = refuse_key_link(script, fragment))
    throw UsageError{"--link " + shown(name, 40) + ": " + *why};
  const std::string page = base.substr(0, base.find('#'));
  std::printf("%s%s\n", page.c_str(), fragment.c_str());
}

// Its file as it is, so that the board reads the very keys the player played.
int send_kept_game(const std::string& game, const std::string& board, const std::string& name) {
  const std::string path = load_kept_game("--send", game).first;
  std::string reason;
  const std::optional<std::string> keys = read_regular_file(path, longest_sent_game, reason);
  if (!keys) throw UsageError{"--send: cannot read '" + shown(path) + "': " + reason};
  return send_to_board(board, name, *keys);
}
