// A board is outside input: its answers are checked as they are read, and a
// name reaches the terminal with no control character in it.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/board_answers.h"

namespace {

// Folds both outcomes of a read into one string, so a table row can state either: an empty reason
// stands for a list that was taken, anything else is the refusal's text.
std::string reason_of(const std::variant<std::vector<BoardEntry>, std::string>& read) {
  return std::holds_alternative<std::string>(read) ? std::get<std::string>(read) : "";
}

TEST(BoardAnswers, AListIsTakenOnlyWhenEveryEntryIsWhole) {
  const std::string good =
      R"({"id": 7, "name": "Ann", "mode": 2, "level": 5, "ticks": 1200, "sent": "2027-01-03T01:02:03Z"})";
  struct Case {
    std::string body;
    std::string reason;  // empty: taken
  };
  // The bad entries each break one thing and must be refused with exactly that reason. Those with
  // an empty "sent" must still be blamed on the field named in the reason, so a complaint about
  // "sent" may not come first.
  const Case cases[] = {
      {R"({"entries": [)" + good + "]}", ""},
      {R"({"entries": []})", ""},
      {"not json", "the board's answer is not understood (not a JSON object)"},
      {"[1, 2]", "the board's answer is not understood (not a JSON object)"},
      {R"({"entries": {}})", "the board's answer is not understood (no list 'entries')"},
      {R"({"entries": [3]})", "the board's answer is not understood (an entry is no object)"},
      {R"({"entries": [{"id": 7, "name": "Ann", "mode": 5, "level": 5, "ticks": 1, "sent": ""}]})",
       "the board's answer is not understood ('mode' out of bounds)"},
      {R"({"entries": [{"id": 7, "name": "Ann", "mode": 1, "level": 5, "ticks": -1, "sent": ""}]})",
       "the board's answer is not understood ('ticks' out of bounds)"},
      {R"({"entries": [{"id": 7, "name": 12, "mode": 1, "level": 5, "ticks": 1, "sent": ""}]})",
       "the board's answer is not understood (no text 'name')"},
      {R"({"entries": [{"id": 7.5, "name": "A", "mode": 1, "level": 5, "ticks": 1, "sent": ""}]})",
       "the board's answer is not understood (no whole number 'id')"},
  };
  for (const Case& c : cases) EXPECT_EQ(reason_of(read_board_entries(c.body)), c.reason) << c.body;

  // A refusal here makes std::get throw and an empty list makes at(0) throw, so either fails the
  // test. The 1200 ticks, at about 18.2 a second, are 65.9 seconds, cut to 1:05.
  const auto read = read_board_entries(R"({"entries": [)" + good + "]}");
  const BoardEntry& e = std::get<std::vector<BoardEntry>>(read).at(0);
  EXPECT_EQ(describe_board_entry(1, e), "  1. Ann               level 5        1:05  2027-01-03");
}

// A day has 1573040 ticks counted from 0, so 1573039 is the last valid start and 1573040 is
// refused. A day text that is no date does not spoil the answer: it becomes "?" and the start is
// kept.
TEST(BoardAnswers, TheDaysStartIsATickOfTheDay) {
  EXPECT_EQ(std::get<DayGame>(read_day_game(R"({"day": "2027-01-03", "start": 1573039})")).start,
            1573039u);
  EXPECT_TRUE(std::holds_alternative<std::string>(
      read_day_game(R"({"day": "2027-01-03", "start": 1573040})")));
  EXPECT_EQ(std::get<DayGame>(read_day_game(R"({"day": "<b>", "start": 1})")).day, "?");
}

TEST(BoardAnswers, ARefusalIsTheBoardsSentenceAsText) {
  EXPECT_EQ(board_refusal(429, R"({"error": "Too many sendings."})"),
            "the board says: Too many sendings.");
  // The JSON escapes decode to a real escape character and a newline, so the replacement has to
  // happen after parsing. With no readable sentence, as in the HTML body, only the status is told.
  EXPECT_EQ(board_refusal(400, "{\"error\": \"Bad\\u001b[31m name\\n\"}"),
            "the board says: Bad?[31m name?");
  EXPECT_EQ(board_refusal(502, "<html>Bad gateway</html>"),
            "the board answered 502 and said nothing more");
}

TEST(BoardNames, ReachTheTerminalWithoutAControlCharacter) {
  struct Case {
    std::string name, shown;
    bool acceptable;
  };
  // Sixteen characters is the limit, and a longer name is cut when shown but not acceptable. A
  // well-formed control or direction-override character becomes one "?", while malformed UTF-8
  // gives one per byte: two for the overlong pair, three for the surrogate.
  const Case cases[] = {
      {"Ann", "Ann", true},
      {"Zoë Åström", "Zoë Åström", true},
      {"sixteen letters!", "sixteen letters!", true},
      {"seventeen letters", "seventeen letter", false},
      {"", "", false},
      {"A\x1b]0;owned\x07", "A?]0;owned?", false},
      {"tab\there", "tab?here", false},
      {"c1\xc2\x9b"
       "31m",
       "c1?31m", false},
      {"right\xe2\x80\xaeto left", "right?to left", false},
      {"bad\xff", "bad?", false},
      {"over\xc0\xaflong", "over??long", false},
      {"half\xed\xa0\x80", "half???", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown_name(c.name), c.shown) << c.name;
    EXPECT_EQ(acceptable_name(c.name), c.acceptable) << c.name;
  }
}

TEST(BoardAddresses, AreTheWebsOnly) {
  struct Case {
    std::string url, root;  // root empty: refused
  };
  // Paths are appended to the root, so trailing slashes are dropped and a query or fragment, which
  // would swallow the path, is refused. The scheme is matched in lower case only.
  const Case cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"https://hall.example.org/flumb//", "https://hall.example.org/flumb"},
      {"file:///etc/passwd", ""},
      {"gopher://x", ""},
      {"http://x/?a=1", ""},
      {"http://x/#keys=", ""},
      {"http://x y/", ""},
      {"HTTP://x/", ""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(board_api_root(c.url, error).value_or(""), c.root) << c.url;
    // The error text is set exactly when no root is returned.
    EXPECT_EQ(error.empty(), !c.root.empty()) << c.url;
  }
}

// Part seconds are dropped, never rounded: 1092 ticks are 59.98 seconds and read 0:59. The hour
// field appears only from 65544 ticks, just past 3600 seconds.
TEST(BoardTimes, AreMinutesAndSecondsOfTheTimer) {
  EXPECT_EQ(game_time(0), "0:00");
  EXPECT_EQ(game_time(18), "0:00");
  EXPECT_EQ(game_time(19), "0:01");
  EXPECT_EQ(game_time(1092), "0:59");
  EXPECT_EQ(game_time(65543), "59:59");
  EXPECT_EQ(game_time(65544), "1:00:00");
}

}  // namespace
