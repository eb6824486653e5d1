/*
 * Serves the board's HTTP calls, each route's handler run inside a wrapper that turns exceptions
 * into JSON refusals. A posted game passes the sending limit, is read into canonical text, looked
 * up by the digest of that text and, when new, played again by the judge before its best game is
 * stored. The answer to a new entry carries a token of which the store gets only the hash, and
 * removal hashes the token it is given to match it. The handlers keep nothing between requests
 * themselves: what lasts is in the Board they share by reference.
 */
#include "board/board_api.h"

#include <charconv>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "board/board_day.h"
#include "board/digest.h"
#include "board/sending.h"

using nlohmann::json;

namespace {

constexpr int default_board_length = 10;
// The refusal in get_board spells this number out, so the two change together.
constexpr int longest_board = 100;

// The replace handler puts U+FFFD for bytes that are not valid UTF-8; the default one would throw
// in the middle of answering.
void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) {
  answer(res, status, json{{"error", why}});
}

json sent_entry(const Entry& e, int64_t place) {
  return json{
      {"id", e.id}, {"place", place}, {"mode", e.mode}, {"level", e.level}, {"ticks", e.ticks}};
}

json board_entry(const Entry& e) {
  return json{{"id", e.id},       {"name", e.name},   {"mode", e.mode},
              {"level", e.level}, {"ticks", e.ticks}, {"sent", e.sent}};
}

// The whole text must be the number: "12x" stops from_chars early and gives nullopt, and so does
// "0".
std::optional<int64_t> entry_id(const std::string& text) {
  int64_t id = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
  if (error != std::errc() || end != text.data() + text.size() || id <= 0) return std::nullopt;
  return id;
}

// A parameter that is absent arrives as an empty string and gives nullopt, like text with anything
// after the number or a value outside lowest..highest, both of which are allowed themselves.
std::optional<int> whole_in(const std::string& text, int lowest, int highest) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest ||
      value > highest)
    return std::nullopt;
  return value;
}

std::string today() {
  return utc_day(std::time(nullptr));
}

// The order goes from cheap to costly: the limit is asked before the body is read, and a digest
// already stored is answered without playing the game again.
void post_game(Board& board, const httplib::Request& req, httplib::Response& res) {
  if (!board.limit.allow(req.remote_addr, std::chrono::steady_clock::now()))
    return refuse(res, 429, "Too many sendings from this address; try again in a minute.");
  auto read = read_sending(req.body);
  if (const auto* why = std::get_if<std::string>(&read)) return refuse(res, 400, *why);
  const Sending& sending = std::get<Sending>(read);
  // Taken from the canonical text, the same that the judge plays, and not from the raw body. A
  // game already known gets 200 with its entry and no token.
  const std::string digest = sha256_hex(sending.canonical);
  if (const std::optional<Entry> known = board.store.find_by_digest(digest))
    return answer(res, 200, sent_entry(*known, board.store.place_of(*known)));

  const Judgement judgement = board.judge.judge(sending.canonical);
  if (judgement.verdict == Verdict::busy)
    return refuse(res, 503, "The board is too busy to judge the game now; try again soon.");
  if (judgement.verdict == Verdict::refused)
    return refuse(res, 422, "The game could not be played again to its end.");
  const std::optional<JudgedGame> best = best_game(judgement.games);
  if (!best) return refuse(res, 422, "The session holds no game to enter (practice never enters).");

  // Read once, so that a request running over midnight UTC stores a day and a day_game that belong
  // together.
  const std::string day = today();
  const std::string token = random_token();
  NewEntry entry;
  entry.name = sending.name;
  entry.mode = best->mode;
  entry.level = best->level;
  entry.ticks = best->ticks;
  entry.digest = digest;
  // The token itself leaves only in the answer below; with just its hash stored, it cannot be told
  // a second time.
  entry.token_hash = sha256_hex(token);
  entry.keys = sending.keys;
  entry.day = day;
  entry.day_game = sending.script.start_tick == board.store.day_start(day, random_tick_of_day);
  const Entry stored = board.store.insert(entry);
  json body = sent_entry(stored, board.store.place_of(stored));
  // Keys sent at once elsewhere made the entry first: theirs is the token.
  const bool made_here = stored.token_hash == entry.token_hash;
  if (made_here) body["token"] = token;
  answer(res, made_here ? 201 : 200, body);
}

void get_board(Board& board, const httplib::Request& req, httplib::Response& res) {
  const std::optional<int> mode = whole_in(req.get_param_value("mode"), 1, 4);
  if (!mode) return refuse(res, 400, "The board needs a mode from 1 to 4.");
  // Without the parameter this stays nullopt, while an empty "day=" counts as given and is
  // refused.
  std::optional<std::string> day;
  if (req.has_param("day")) {
    day = req.get_param_value("day");
    if (!is_day(*day)) return refuse(res, 400, "The day must be a date written YYYY-MM-DD.");
  }
  int limit = default_board_length;
  if (req.has_param("limit")) {
    const std::optional<int> asked = whole_in(req.get_param_value("limit"), 1, longest_board);
    if (!asked) return refuse(res, 400, "The limit must be a whole number from 1 to 100.");
    limit = *asked;
  }
  json entries = json::array();
  for (const Entry& e : board.store.top(*mode, day, limit)) entries.push_back(board_entry(e));
  answer(res, 200, json{{"entries", std::move(entries)}});
}

void get_keys(Board& board, const httplib::Request& req, httplib::Response& res) {
  const std::optional<int64_t> id = entry_id(req.matches[1]);
  const std::optional<std::string> keys = id ? board.store.keys_of(*id) : std::nullopt;
  if (!keys) return refuse(res, 404, "There is no such entry.");
  res.set_header("Cache-Control", "no-store");
  res.set_content(*keys, "text/plain; charset=utf-8");
}

// Asks for the start with the same arguments as post_game, which compares a sending's start tick
// with it to set day_game.
void get_day(Board& board, const httplib::Request& /*req*/, httplib::Response& res) {
  const std::string day = today();
  answer(res, 200, json{{"day", day}, {"start", board.store.day_start(day, random_tick_of_day)}});
}

void delete_game(Board& board, const httplib::Request& req, httplib::Response& res) {
  const std::optional<int64_t> id = entry_id(req.matches[1]);
  if (!id || !board.store.entry(*id)) return refuse(res, 404, "There is no such entry.");
  // With exceptions off, text that is no JSON gives a discarded value, which is not an object and
  // so ends in the 400 below.
  const json body = json::parse(req.body, nullptr, false);
  const auto token = body.is_object() ? body.find("token") : body.end();
  // is_object comes first: for any other body, token is merely end() and must not be dereferenced.
  if (!body.is_object() || token == body.end() || !token->is_string())
    return refuse(res, 400, "The removal needs the entry's token.");
  if (!board.store.remove(*id, sha256_hex(token->get_ref<const std::string&>())))
    return refuse(res, 403, "The token is not this entry's.");
  answer(res, 200, json{{"removed", *id}});
}

// Every call on the store may find the database gone: 503, and what the
// request began was rolled back by the store.
httplib::Server::Handler guarded(Board& board, void (*handle)(Board&, const httplib::Request&,
                                                              httplib::Response&)) {
  // The lambda holds a reference to the board, which must therefore outlive the server.
  return [&board, handle](const httplib::Request& req, httplib::Response& res) {
    try {
      handle(board, req, res);
    } catch (const StoreUnavailable&) {
      refuse(res, 503, "The board's database cannot be reached; try again soon.");
    } catch (const std::exception&) {
      // The exception's own text is kept out of the answer.
      refuse(res, 500, "The board failed to answer.");
    }
  };
}

}  // namespace

void add_board_api(httplib::Server& server, Board& board) {
  server.Post("/api/games", guarded(board, post_game));
  server.Get("/api/board", guarded(board, get_board));
  // Eighteen digits at most keep the id below the int64_t limit of about 9.2e18; a longer one
  // matches no route and becomes a 404.
  server.Get(R"(/api/games/([0-9]{1,18})\.keys)", guarded(board, get_keys));
  server.Get("/api/day", guarded(board, get_day));
  server.Delete(R"(/api/games/([0-9]{1,18}))", guarded(board, delete_game));
  // What httplib refuses itself (no such route, a body too large) is said as the API says it.
  server.set_error_handler(
      httplib::Server::HandlerWithResponse([](const httplib::Request& req, httplib::Response& res) {
        // Refusals made by the handlers pass through here too; they have a body already and must
        // keep their own sentence.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string why = "The board cannot answer that.";
        if (res.status == 404) why = "There is nothing at this address.";
        if (res.status == 405) why = "That address takes no such request.";
        if (res.status == 413)
          why = "The sending is too large: at most 256 KB, sent as application/json.";
        // Outside /api/ the reader is likely a browser asking for a page, so it gets plain text; a
        // body too large is told in JSON on any path.
        if (req.path.rfind("/api/", 0) == 0 || res.status == 413) {
          refuse(res, res.status, why);
        } else {
          res.set_content(why + "\n", "text/plain; charset=utf-8");
        }
        return httplib::Server::HandlerResponse::Handled;
      }));
}
