// A replay steered as it plays (paused, stepped, on, back, to the start, at
// another pace) shows after each move the picture a straight headless run
// saves at that tick.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/session.h"
#include "platform/png.h"
#include "platform/replay_keys.h"
#include "platform/screen.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"
#include "replay/player_at_the_keys.h"
#include "support/run_support.h"

namespace fs = std::filesystem;

TEST(SteeredReplay, EachMoveShowsThePictureAStraightRunSavesAtThatTick) {
  InsideScratchDir inside(true);
  const ScratchDir& dir = inside.dir();
  const std::string script_path = FLUMB_SOURCE_DIR "/tests/replay/game_over.keys";
  fs::copy_file(script_path, dir / "game_over.keys");
  auto parsed = parse_key_script(dir.read("game_over.keys"));
  ASSERT_TRUE(std::holds_alternative<KeyScript>(parsed));

  std::vector<uint64_t> shot_ticks;
  const auto steer = [](ReplayControl c) { return [c] { input_gate().control_replay(c); }; };
  const auto shoot = [&] {
    const std::string path = (dir / ("shot" + std::to_string(shot_ticks.size()) + ".png")).string();
    std::string error;
    ASSERT_TRUE(write_screen_png(path, screen, error)) << error;
    shot_ticks.push_back(input_gate().picture_tick());
  };
  PlayerAtTheKeys hand({
      {100, steer(ReplayControl::pause)},
      {101, shoot},
      {102, steer(ReplayControl::forward)},  // ten seconds on
      {103, shoot},
      {104, steer(ReplayControl::back)},  // and back, by starting over
      {105, shoot},
      {106, steer(ReplayControl::to_start)},
      {107, steer(ReplayControl::step)},
      {108, steer(ReplayControl::step)},
      {109, steer(ReplayControl::step)},
      {110, shoot},
      {111, steer(ReplayControl::faster)},
      {112, steer(ReplayControl::faster)},
      {113, steer(ReplayControl::pause)},  // on at four times the pace ...
      {133, steer(ReplayControl::pause)},  // ... for 20 ticks of wall time
      {134, shoot},
      {135, [] { input_gate().ask_quit(); }},
  });
  const std::string record = dir.read("flumb.yah");
  Session steered;
  steered.gate.script = std::get<KeyScript>(std::move(parsed));
  SessionFailure failure;
  EXPECT_EQ(run_program_on(hand, std::move(steered), failure), 0) << failure.reason;

  ASSERT_EQ(shot_ticks.size(), 5u);
  // A move is made before the tick due at the same moment: the picture shown
  // is that tick's, the clock one behind it.
  EXPECT_EQ(shot_ticks[0], 100u);
  EXPECT_EQ(shot_ticks[1], shot_ticks[0] + replay_jump_ticks);
  EXPECT_EQ(shot_ticks[2], shot_ticks[0]);
  EXPECT_EQ(shot_ticks[3], 4u) << "the start, then three ticks on";
  EXPECT_EQ(shot_ticks[4], shot_ticks[3] - 1 + 4 * 20) << "the clock four ticks a wall tick";

  dir.write("flumb.yah", record);  // as the steered run found it
  std::vector<std::string> args{"--headless", "--replay", "game_over.keys"};
  for (size_t i = 0; i < shot_ticks.size(); ++i) {
    args.push_back("--screenshot-at");
    args.push_back(std::to_string(shot_ticks[i]) + ":at" + std::to_string(i) + ".png");
  }
  const RunResult straight = run_flumberdash(dir, args);
  ASSERT_EQ(straight.status, 0) << straight.err;
  for (size_t i = 0; i < shot_ticks.size(); ++i) {
    const Picture steered_picture = read_png(dir / ("shot" + std::to_string(i) + ".png"));
    const Picture at_tick = read_png(dir / ("at" + std::to_string(i) + ".png"));
    EXPECT_TRUE(steered_picture.index == at_tick.index) << "tick " << shot_ticks[i];
    EXPECT_EQ(steered_picture.palette, at_tick.palette) << "tick " << shot_ticks[i];
  }
}
