// The command line's hall of fame against a real board on loopback: a kept game
// sent and listed, the board's refusals in its own words, a board out of reach
// or stalled that costs a few seconds and one line, and the day's game started
// at the board's tick of the day.
#include "app/board_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <variant>
#include <vector>

#include "app/board_answers.h"
#include "app/hall_of_fame.h"
#include "app/session.h"
#include "board/board_support.h"
#include "replay/player_at_the_keys.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string replays = std::string(FLUMB_SOURCE_DIR) + "/tests/replay/";

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A loopback port that nothing listens on, or one that takes connections and
// never answers (listening, never accepting).
class LoopbackPort {
 public:
  explicit LoopbackPort(bool listening) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
    if (listening) {
      listen(fd_, 8);
    } else {
      close(fd_);
      fd_ = -1;
    }
  }
  ~LoopbackPort() {
    if (fd_ >= 0) close(fd_);
  }
  LoopbackPort(const LoopbackPort&) = delete;
  LoopbackPort& operator=(const LoopbackPort&) = delete;
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

// Never a proxy between the test and its loopback board.
const EnvironmentChanges no_proxy = {{"http_proxy", ""},  {"HTTP_PROXY", ""}, {"https_proxy", ""},
                                     {"HTTPS_PROXY", ""}, {"all_proxy", ""},  {"ALL_PROXY", ""}};

class BoardOnLoopback : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(games_);
    board_.emplace(dir_);
    ASSERT_TRUE(board_->listening()) << slurp(dir_ / "board.err");
    url_ = "http://127.0.0.1:" + std::to_string(board_->port());
  }

  // A key script of the tests as the player's kept game of that minute.
  void keep(const std::string& replay, const std::string& minute) const {
    fs::copy_file(replays + replay, games_ / ("game-20270103-" + minute + "00-01.keys"),
                  fs::copy_options::overwrite_existing);
  }

  RunResult run(const std::vector<std::string>& args) const {
    EnvironmentChanges changes = no_proxy;
    changes.emplace_back("XDG_STATE_HOME", (dir_ / "state").string());
    return run_flumberdash(dir_, args, 60, changes);
  }

  ScratchDir dir_{false};
  fs::path games_ = dir_ / "state/flumberdash/games";
  std::optional<BoardServer> board_;  // ended as the test ends
  std::string url_;
};

TEST_F(BoardOnLoopback, SendsAKeptGameAndListsItInItsMode) {
  keep("game_level_complete.keys", "0100");
  const RunResult sent = run({"--send", "last", "--board", url_ + "/", "--name", "Ann"});
  EXPECT_EQ(sent.status, 0) << sent.err;
  EXPECT_EQ(sent.out, "Place 1 in mode 4, level 2 in 0:19 (entry 1)\n");
  const RunResult again = run({"--send", "1", "--board", url_, "--name", "Bob"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out, "Sent before: place 1 in mode 4, level 2 in 0:19 (entry 1)\n");

  const RunResult listed = run({"--board", url_});
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(std::regex_search(
      listed.out, std::regex("Mode 3\n     no entries yet\n\nMode 4\n"
                             "  1\\. Ann {15}level 2   {6}0:19  [0-9]{4}-[0-9]{2}-[0-9]{2}\n$")))
      << listed.out;
  EXPECT_EQ(listed.out.rfind("Mode 1\n     no entries yet\n\nMode 2\n", 0), 0u) << listed.out;
}

TEST_F(BoardOnLoopback, SaysWhyAGameIsNotSentInOneLine) {
  keep("game_corner.keys", "0200");  // practice
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string said;
  };
  const std::string url = url_;
  const Case cases[] = {
      {{"--send", "last", "--board", url, "--name", "Ann"},
       1,
       "flumberdash: the board says: The session holds no game to enter (practice never "
       "enters).\n"},
      {{"--send", "last", "--board", url, "--name", "Seventeen letters"},
       2,
       "flumberdash: --name must be 1 to 16 characters of text, with no control character\n"},
      {{"--send", "last", "--board", url, "--name", "A\x1b[2Jnn"},
       2,
       "flumberdash: --name must be 1 to 16 characters of text, with no control character\n"},
      {{"--send", "9", "--board", url, "--name", "Ann"}, 2, "flumberdash: --send 9: "},
      {{"--send", "last", "--board", "file:///etc/passwd", "--name", "Ann"},
       2,
       "flumberdash: --board: 'file:///etc/passwd' is no http:// or https:// address\n"},
      {{"--board", url + "/?mode=1"},
       2,
       "flumberdash: --board: '" + url +
           "/?mode=1' is no board's address (no query, fragment "
           "or space)\n"},
      {{"--board", url, "--name", "Ann"}, 2, "flumberdash: --send GAME goes with"},
      {{"--day", url, "--headless", "--replay", "x.keys"},
       2,
       "flumberdash: --day plays a new game"},
  };
  for (const Case& c : cases) {
    const RunResult r = run(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[1] << " " << r.err;
    EXPECT_EQ(r.err.rfind(c.said, 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

// The game never waits on a board: one out of reach, or one that takes the
// connection and never answers, is one line within the client's timeouts.
TEST(BoardOutOfReach, IsOneLineInAFewSeconds) {
  const LoopbackPort closed(false), stalled(true);
  const ScratchDir dir(false);
  struct Case {
    std::string url;
    std::vector<std::string> args;
  };
  const Case cases[] = {{closed.url(), {"--board", closed.url()}},
                        {closed.url(), {"--day", closed.url()}},
                        {stalled.url(), {"--board", stalled.url()}}};
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const RunResult r = run_flumberdash(dir, c.args, 30, no_proxy);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s) << c.args[0];
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_NE(r.err.find("cannot reach the board at " + c.url + ": "), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
}

// What --day asks of the board starts the session's clock: the game, played
// in-process on the virtual clock, records the board's tick of the day.
TEST_F(BoardOnLoopback, PlaysTheDaysGameFromTheBoardsTickOfTheDay) {
  std::string error;
  const std::optional<BoardAnswer> answer = ask_board(url_ + "/api/day", std::nullopt, error);
  ASSERT_TRUE(answer) << error;
  const auto day = read_day_game(answer->body);
  ASSERT_TRUE(std::holds_alternative<DayGame>(day)) << answer->body;
  const ScopedEnvironment no_proxies(no_proxy);
  Session session;
  session.start_tick_of_day = fetch_day_start(url_, error);
  ASSERT_TRUE(session.start_tick_of_day) << error;
  InsideScratchDir inside(true);
  session.gate.record = (inside.dir() / "day.keys").string();
  session.gate.until = 20;
  PlayerAtTheKeys player({});
  SessionFailure failure;
  EXPECT_EQ(run_program_on(player, std::move(session), failure), 0) << failure.reason;
  const std::string keys = inside.dir().read("day.keys");
  EXPECT_EQ(
      keys.rfind("flumberdash-keys 2\nstart " + std::to_string(std::get<DayGame>(day).start) + "\n",
                 0),
      0u)
      << keys;
}

}  // namespace
