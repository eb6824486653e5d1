/*
 * Carries out the three exchanges with a board: sending a game, listing the entries and fetching
 * the day's start. Each one checks the address, makes its request, tests the HTTP status and only
 * then reads the body. Sending and listing print their results to stdout and their reasons to
 * stderr, and return 0 when done, 1 when the board fails them and 2 for an unusable address.
 * Fetching prints nothing and leaves its reason in error.
 */
#include "app/hall_of_fame.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/board_answers.h"
#include "app/board_client.h"
#include "app/options.h"

using nlohmann::json;

namespace {

constexpr int board_modes = 4;
constexpr size_t shown_places = 10;

// An answer of the board, or a one-line reason on stderr.
std::optional<BoardAnswer> ask(const std::string& root, const std::string& path,
                               const std::optional<std::string>& body) {
  std::string error;
  std::optional<BoardAnswer> answer = ask_board(root + path, body, error);
  if (!answer)
    std::fprintf(stderr, "flumberdash: cannot reach the board at %s: %s\n", shown(root).c_str(),
                 error.c_str());
  return answer;
}

void say(const std::string& line) {
  std::fprintf(stderr, "flumberdash: %s\n", line.c_str());
}

}  // namespace

int send_to_board(const std::string& url, const std::string& name, const std::string& keys) {
  std::string error;
  const std::optional<std::string> root = board_api_root(url, error);
  if (!root) {
    say(error);
    return 2;
  }
  // The replace handler puts U+FFFD for bytes that are not UTF-8, where dump would otherwise
  // throw.
  const std::string body =
      json{{"name", name}, {"keys", keys}}.dump(-1, ' ', false, json::error_handler_t::replace);
  const std::optional<BoardAnswer> answer = ask(*root, "/api/games", body);
  if (!answer) return 1;
  // Both mean the game is on the board; 200 later picks the "Sent before" wording and 201 the
  // plain "Place".
  if (answer->status != 200 && answer->status != 201) {
    say(board_refusal(answer->status, answer->body));
    return 1;
  }
  const auto entry = read_sent_entry(answer->body);
  if (const auto* why = std::get_if<std::string>(&entry)) {
    say(*why);
    return 1;
  }
  std::printf("%s\n",
              describe_sent_entry(std::get<SentEntry>(entry), answer->status == 200).c_str());
  return 0;
}

int list_board(const std::string& url) {
  std::string error;
  const std::optional<std::string> root = board_api_root(url, error);
  if (!root) {
    say(error);
    return 2;
  }
  // Every mode is read before anything is printed: half a list is no list.
  std::vector<std::vector<BoardEntry>> modes;
  for (int mode = 1; mode <= board_modes; ++mode) {
    const std::optional<BoardAnswer> answer = ask(
        *root, "/api/board?mode=" + std::to_string(mode) + "&limit=" + std::to_string(shown_places),
        std::nullopt);
    // ask has already printed the reason.
    if (!answer) return 1;
    if (answer->status != 200) {
      say(board_refusal(answer->status, answer->body));
      return 1;
    }
    auto entries = read_board_entries(answer->body);
    if (const auto* why = std::get_if<std::string>(&entries)) {
      say(*why);
      return 1;
    }
    // Moving from entries spares a copy of the list; why points into the same variant, so it is
    // used before this.
    modes.push_back(std::get<std::vector<BoardEntry>>(std::move(entries)));
  }
  for (size_t m = 0; m < modes.size(); ++m) {
    std::printf("%sMode %zu\n", m == 0 ? "" : "\n", m + 1);
    if (modes[m].empty()) std::printf("     no entries yet\n");
    // The limit is tested again because a board may ignore the one asked for, and
    // read_board_entries lets up to 100 through.
    for (size_t i = 0; i < modes[m].size() && i < shown_places; ++i)
      std::printf("%s\n", describe_board_entry(i + 1, modes[m][i]).c_str());
  }
  return 0;
}

std::optional<uint32_t> fetch_day_start(const std::string& url, std::string& error) {
  const std::optional<std::string> root = board_api_root(url, error);
  if (!root) return std::nullopt;
  // Calls ask_board directly, since ask would print the reason that the caller prints with its own
  // prefix.
  const std::optional<BoardAnswer> answer = ask_board(*root + "/api/day", std::nullopt, error);
  if (!answer) {
    error = "cannot reach the board at " + shown(*root) + ": " + error;
    return std::nullopt;
  }
  if (answer->status != 200) {
    error = board_refusal(answer->status, answer->body);
    return std::nullopt;
  }
  auto day = read_day_game(answer->body);
  if (auto* why = std::get_if<std::string>(&day)) {
    error = *why;
    return std::nullopt;
  }
  // Only the tick is passed on; the day's text is read, so it must be present, and then dropped.
  return std::get<DayGame>(day).start;
}
