// The whole program run in-process by a player, on a clock that moves only
// while the program waits: each move (a key pressed, the replay steered, a
// picture saved) is made when the wall clock reaches it, the next one at once
// while the program waits for ever (paused, or at the farewell).
#pragma once
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/png_file.h"
#include "app/session.h"
#include "platform/backend.h"
#include "platform/png.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"
#include "shell/main_loop.h"

class PlayerAtTheKeys : public Backend {
 public:
  struct Move {
    double wall;
    std::function<void()> make;
  };
  explicit PlayerAtTheKeys(std::vector<Move> moves) : moves_(std::move(moves)) {}

  double wall_ticks() override { return wall_; }
  double wait_until(double until) override {
    if (next_ < moves_.size() && moves_[next_].wall <= until) {
      wall_ = std::max(wall_, moves_[next_].wall);
      moves_[next_++].make();
      return wall_;
    }
    if (!std::isfinite(until)) throw std::runtime_error("the program waits after the last move");
    wall_ = std::max(wall_, until);
    return wall_;
  }

 private:
  std::vector<Move> moves_;
  size_t next_ = 0;
  double wall_ = 0;
};

// Key script lines ("tick key") typed as a player types them: each key pressed
// half a tick before it is due, while the program waits for that tick, so it
// reaches the game there.
inline std::vector<PlayerAtTheKeys::Move> typed_keys(const std::string& lines) {
  auto parsed = parse_key_script("flumberdash-keys 2\nstart 0\n" + lines);
  if (!std::holds_alternative<KeyScript>(parsed)) throw std::runtime_error("bad keys");
  std::vector<PlayerAtTheKeys::Move> moves;
  for (const ScriptedKey& k : std::get<KeyScript>(parsed).keys)
    moves.push_back(
        {static_cast<double>(k.tick) - 0.5, [key = k.key] { input_gate().press(key); }});
  return moves;
}

// The whole program on the player as a fresh process runs it (the platform's,
// the game's and the shell's state as at a start), its screenshots saved as
// PNG files: its exit status.
inline int run_program_on(PlayerAtTheKeys& player, Session session, SessionFailure& failure) {
  reset_platform();
  reset_run_state();
  set_png_writer(write_png_file);
  const int status = run_session(player, std::move(session), failure);
  reset_platform();
  set_png_writer(nullptr);
  return status;
}
