// What a backend shows over the picture and in the strip under it, kept from
// the session's state: the help (F1), a pause, the farewell's hint, the
// replay's mark, a note for a few seconds, and what stands for the session.
// Words and where they go only; the backend draws them.
#pragma once
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Where the words go: in a box centred, or at the foot of the picture (over a
// text screen whose words are at the top); or as plain lines in the strip
// under the picture. Each line centred, or all at
// the box's left for columns.
enum class OverlayPlace { centre, bottom, strip };
enum class OverlayAlign { centre, left };

struct OverlayWords {
  std::vector<std::string> lines;  // none shows nothing
  OverlayPlace place = OverlayPlace::centre;
  OverlayAlign align = OverlayAlign::centre;
  bool operator==(const OverlayWords&) const = default;
};

// The gate's state the words follow.
struct GateView {
  bool replaying = false;
  bool paused = false;
  double pace = 1;
  double fastest_pace = 1;
  uint64_t tick = 0;
  uint64_t state_version = 0;
};

class OverlayContent {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds message_time{3};

  // F1's help over the picture; a running game pauses under it (`running`)
  // and close_help says whether it goes on.
  void open_help(bool running);
  bool close_help();
  bool help_open() const { return help_open_; }
  // The farewell waits for a key: its hint over the text screen.
  void start_farewell() { farewell_ = true; }
  // A note under the picture, for `time` from `now`.
  void show_message(std::vector<std::string> lines, Clock::time_point now,
                    Clock::duration time = message_time);
  // The player's key reached the game; after a replay, the farewell waits
  // for a player who played on.
  void note_key_played();
  bool played_after_replay() const { return played_after_replay_; }

  // The words for `now`, with the player's own keys (by action) in the help;
  // true when they changed.
  bool update(const GateView& gate, const std::map<std::string, std::vector<std::string>>& own_keys,
              Clock::time_point now);
  const OverlayWords& over() const { return over_; }    // over the picture
  const OverlayWords& strip() const { return strip_; }  // under it

 private:
  bool help_open_ = false;
  bool help_paused_game_ = false;  // the help paused the game and resumes it
  bool farewell_ = false;
  std::vector<std::string> message_;
  Clock::time_point message_until_{};
  bool marked_replay_ = false;        // the REPLAY mark was on: its end is worth a word
  bool replay_over_ = false;          // it was, and what is played now does not count
  bool played_after_replay_ = false;  // the player took the keys
  bool help_seen_ = false;            // the help was opened: its hint has done its work
  std::string replay_mark_;           // its pace, time and tick
  Clock::time_point mark_made_{};
  // What the words were last made from.
  struct Inputs {
    bool help = false;
    bool farewell = false;
    uint64_t gate_state = ~uint64_t{0};
    std::vector<std::string> message;
    std::string mark;
    bool help_seen = false;
    bool operator==(const Inputs&) const = default;
  };
  Inputs made_from_;
  OverlayWords over_, strip_{{}, OverlayPlace::strip};
};
