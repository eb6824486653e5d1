// The gate on a clock the test moves: what happens at a tick boundary, and in
// what order, whatever the backend; pause, step, pace, stalls, jumps, restart.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/backend.h"
#include "platform/internal.h"
#include "platform/png.h"
#include "platform/program.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"
#include "support/run_support.h"
#include "support/test_support.h"

namespace {

// Stands in for the end of the program: the quit handler may not return, so it throws this, which
// unwinds out of the gate's idle() to the EXPECT_THROW of the test.
struct QuitReached {};
[[noreturn]] void throw_quit() {
  throw QuitReached{};
}

// Wall time moves only as the test says: a wait reaches the time waited for,
// after `on_wait` has had its turn (a key pressed meanwhile, a stall, a pause).
class MovedClock : public Backend {
 public:
  double wall = 0;
  std::function<void(double until)> on_wait;
  std::vector<std::string> events;  // what reached the boundary, in order
  // Waits for a set time only; a paused gate waits until infinity and is not counted. Tests
  // compare this before and after a move to show that it took no wall time.
  int finite_waits = 0;

  double wall_ticks() override { return wall; }
  // The hook goes first, so it can press a key, pause the gate or push the wall past `until`. Only
  // then does the wall move up to `until`, and never backwards. An infinite wait leaves the wall
  // where it is, so the hook has to resume, step or quit to get the gate out of it.
  double wait_until(double until) override {
    // Turns a pause that nobody ends into a failed test instead of a hang. The count runs over the
    // whole life of the clock.
    if (++waits_ > 100000) throw std::runtime_error("the gate waits for ever");
    if (std::isfinite(until)) ++finite_waits;
    if (on_wait) on_wait(until);
    // When the hook has made the gate want to wake, the wait ends early and the wall stays short
    // of `until`, as a real wait cut off by input would.
    if (std::isfinite(until) && wall < until && !input_gate().wake_wanted()) wall = until;
    return wall;
  }
  // The size of the key buffer shows whether the keys of this tick are in yet.
  void at_tick_boundary(uint64_t tick) override {
    events.push_back("boundary " + std::to_string(tick) + " keys " +
                     std::to_string(key_buffer.size()));
  }

 private:
  int waits_ = 0;
};

// Sees the picture's tick before the keys of that tick are in.
class Watcher : public TickWatcher {
 public:
  // Writes into the clock's own list, so that screenshots and boundaries stand in one order.
  explicit Watcher(MovedClock& clock) : clock_(clock) {}
  void tick_reached(uint64_t tick, const Screen& /*picture*/) override {
    clock_.events.push_back("screenshot " + std::to_string(tick) + " keys " +
                            std::to_string(key_buffer.size()));
  }
  void run_ended(uint64_t /*tick*/) override {}

 private:
  MovedClock& clock_;
};

// Puts the two header lines in front, so tests give only the key lines. A script that does not
// parse fails the expectation, and then std::get throws, so no test goes on with it.
KeyScript script_of(const std::string& keys) {
  auto parsed = parse_key_script("flumberdash-keys 2\nstart 0\n" + keys);
  EXPECT_TRUE(std::holds_alternative<KeyScript>(parsed));
  return std::get<KeyScript>(std::move(parsed));
}

// Every key that reached the buffer, with the tick it arrived at.
std::vector<std::pair<uint64_t, uint8_t>> taken_keys;
// Notes the gate's tick at the moment of taking, which is the tick of arrival only if this is
// called after every idle(), as run_to does.
void take_keys() {
  for (; !key_buffer.empty(); key_buffer.pop_front())
    taken_keys.emplace_back(input_gate().now(), key_buffer.front().character);
}
// Runs the clock tick by tick to `tick`, taking the keys as the game would.
void run_to(uint64_t tick) {
  // Does nothing if the clock is already there, so a test has to ask for rising ticks.
  while (input_gate().now() < tick) {
    input_gate().idle();
    take_keys();
  }
}

// The tests share one gate and the global taken_keys, so both are cleared before each test.
// TearDown resets the gate while `clock`, the backend it was started on, still exists.
class Gate : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_platform();
    set_quit_handler(throw_quit);
    taken_keys.clear();
  }
  void TearDown() override { reset_platform(); }

  // May be called again within a test: the gate then counts from tick 0 once more, as the test of
  // the paces needs.
  InputGate& start(GateOptions options = {}) {
    std::string error;
    EXPECT_TRUE(input_gate().start(clock, std::move(options), error)) << error;
    return input_gate();
  }

  MovedClock clock;
};

// The key of tick 0 shows up in taken_keys as tick 1, since run_to takes keys only after an idle.
const std::string three_keys = "0 a\n3 b\n9 c\n";

TEST_F(Gate, AtABoundaryTheScreenshotComesBeforeTheKeysAndTheQuitLast) {
  Watcher watcher(clock);
  GateOptions options;
  options.script = script_of("2 a\n2 Quit\n");
  options.watcher = &watcher;
  InputGate& gate = start(std::move(options));
  // The quit throws out of idle(), so run_to never gets to take the keys of tick 2; that is why
  // the key is still in the buffer below.
  EXPECT_THROW(run_to(5), QuitReached);
  EXPECT_EQ(gate.now(), 2u) << "the quit comes at the boundary the script says";
  // Tick 0 has a picture but no boundary. At tick 2 both lines say "keys 0", so the key of that
  // tick comes in after both.
  EXPECT_EQ(clock.events, (std::vector<std::string>{"screenshot 0 keys 0", "screenshot 1 keys 0",
                                                    "boundary 1 keys 0", "screenshot 2 keys 0",
                                                    "boundary 2 keys 0"}));
  EXPECT_EQ(key_buffer.size(), 1u) << "the key of the quit's tick is in before the quit";
}

std::vector<std::string> pictures_written;
bool note_picture(const std::string& path, const Screen& /*picture*/, std::string& /*error*/) {
  pictures_written.push_back(path);
  return true;
}

// Asked for in any order, the screenshots are taken tick by tick, those of one
// tick in the order asked.
TEST_F(Gate, ScreenshotsComeByTickThoseOfOneTickInTheOrderAsked) {
  pictures_written.clear();
  set_png_writer(note_picture);
  GateOptions options;
  options.screenshots_at = {{3, "c"}, {1, "a"}, {3, "d"}, {2, "b"}, {1, "a2"}, {3, "e"}, {0, "z"}};
  start(std::move(options));
  run_to(5);
  set_png_writer(nullptr);
  EXPECT_EQ(pictures_written, (std::vector<std::string>{"z", "a", "a2", "b", "c", "d", "e"}));
}

// A kept game watched: where the recorded session closed, the keys become the
// player's and nothing closes.
TEST_F(Gate, AWatchedGamesQuitHandsTheKeysOverInsteadOfClosing) {
  GateOptions options;
  options.script = script_of("2 a\n4 Quit\n");
  options.keyboard_after_script = true;
  options.play_on_at_script_quit = true;
  InputGate& gate = start(std::move(options));
  run_to(4);
  EXPECT_FALSE(gate.replaying());
  EXPECT_FALSE(gate.quit_pending());
  EXPECT_TRUE(gate.press(char_key('z')));
  run_to(20);
  EXPECT_EQ(taken_keys, (std::vector<std::pair<uint64_t, uint8_t>>{{2, 'a'}, {5, 'z'}}));
}

TEST_F(Gate, AKeyPressedInATickReachesTheGameAtItsEndAndOneInABoundaryAtThatOne) {
  InputGate& gate = start();
  // At pace 1 from wall 0 the wall time equals the tick, so a wait until 4 is the one during tick
  // 3. run_to(3) ends before it, hence no key yet.
  clock.on_wait = [&](double until) {
    if (until == 4) gate.press(char_key('m'));  // during tick 3
  };
  run_to(3);
  EXPECT_TRUE(taken_keys.empty());
  run_to(4);
  EXPECT_EQ(taken_keys, (std::vector<std::pair<uint64_t, uint8_t>>{{4, 'm'}}));
  // A backend that looks for input at the boundary itself (the window).
  class Looking : public MovedClock {
   public:
    // Pressed inside boundary 7, the key must count for tick 7 and not wait for tick 8.
    void at_tick_boundary(uint64_t tick) override {
      if (tick == 7) input_gate().press(char_key('n'));
    }
  } looking;
  std::string error;
  ASSERT_TRUE(gate.start(looking, {}, error));
  taken_keys.clear();
  run_to(7);
  EXPECT_EQ(taken_keys, (std::vector<std::pair<uint64_t, uint8_t>>{{7, 'n'}}));
}

TEST_F(Gate, ALateProgramCatchesUpTickByTickAndAStallIsAPause) {
  ScratchDir dir(false);
  GateOptions options;
  options.record = (dir / "session.keys").string();
  InputGate& gate = start(std::move(options));
  // 20 ticks late at tick 5: every tick still passes, one by one, no pause.
  clock.on_wait = [&](double until) {
    // The wall goes from 4 to 24, so ticks 5 to 24 are due at once; after that the gate waits
    // again and ends at 30.
    if (until == 5) clock.wall += 20;
  };
  run_to(30);
  EXPECT_FALSE(gate.paused());
  EXPECT_EQ(clock.wall, 30) << "caught up with the wall";
  std::vector<std::string> every_tick;
  for (int tick = 1; tick <= 30; ++tick)
    every_tick.push_back("boundary " + std::to_string(tick) + " keys 0");
  EXPECT_EQ(clock.events, every_tick);
  // Stopped for 5 s before tick 40: the game stands there, paused.
  bool resumed = false;
  clock.on_wait = [&](double until) {
    // The wall goes from 39 to 130. The gate takes this as a pause at tick 39, and once resumed at
    // 130 it reaches tick 40 at 131.
    if (until == 40 && !resumed) clock.wall += 91;
    if (std::isinf(until)) {
      resumed = true;
      gate.resume();
    }
  };
  run_to(40);
  EXPECT_TRUE(resumed);
  EXPECT_EQ(gate.now(), 40u);
  EXPECT_EQ(clock.wall, 131) << "the clock counts on from where it was resumed";
  gate.press(char_key('x'));
  run_to(41);
  // Ends the session before its recording is read.
  gate.reset();
  const std::string recording = dir.read("session.keys");
  // Pauses are written as lines starting with #, which the script parser accepts. The key pressed
  // at tick 40 is recorded at 41, where it reaches the game.
  EXPECT_NE(recording.find("# pause at 39\n# resume at 39\n41 x"), std::string::npos) << recording;
}

TEST_F(Gate, APauseStandsTheClockStillDropsKeysAndStepsOneTick) {
  InputGate& gate = start();
  run_to(3);
  gate.pause();
  EXPECT_FALSE(gate.press(char_key('a'))) << "a key while paused is dropped";
  int steps = 0;
  clock.on_wait = [&](double until) {
    // Only the endless wait of a pause is answered here; the wait after the resume passes as
    // usual.
    if (!std::isinf(until)) return;
    clock.wall += 50;  // the wall goes on; the program's clock does not
    // Two steps take the clock from 3 to 4 and 5, then the resume lets it reach 6 by an ordinary
    // wait.
    if (++steps <= 2)
      gate.step();
    else
      gate.resume();
  };
  gate.idle();
  EXPECT_EQ(gate.now(), 4u) << "a step is one tick";
  gate.idle();
  EXPECT_EQ(gate.now(), 5u);
  const int waits = clock.finite_waits;
  gate.idle();
  EXPECT_EQ(gate.now(), 6u);
  EXPECT_EQ(clock.finite_waits, waits + 1) << "once resumed, a tick is a wait again";
  take_keys();
  EXPECT_TRUE(taken_keys.empty());
}

TEST_F(Gate, APauseInTheProgramsOwnPauseHoldsItWhereItWas) {
  InputGate& gate = start();
  clock.on_wait = [&](double until) {
    // The limit on the wall makes this happen once: after the resume the tick is still 3, but the
    // wall is at 13.
    if (gate.now() == 3 && !gate.paused() && std::isfinite(until) && clock.wall < 10) gate.pause();
    if (std::isinf(until)) {
      clock.wall += 10;
      gate.resume();
    }
  };
  // False, because its 8 ticks ran out without a key. The wall is at 3 when the pause begins, 13
  // when it ends, and the five ticks left bring it to 18.
  EXPECT_FALSE(gate.sleep_or_key(8));
  EXPECT_EQ(gate.now(), 8u) << "the program's pause lasts its ticks, the pause besides";
  EXPECT_EQ(clock.wall, 18);
}

TEST_F(Gate, EachPaceIsTicksAWallTick) {
  const double fastest = InputGate::fastest();
  for (const double pace : {1.0, 2.0, 4.0, 8.0, fastest}) {
    clock.wall = 0;
    InputGate& gate = start();
    gate.set_pace(pace);
    run_to(64);
    // At pace 4, 64 ticks take 16 wall ticks; at the fastest pace the wall does not move at all.
    // The other paces are powers of two, so the division is exact and doubles can be compared with
    // ==.
    EXPECT_EQ(clock.wall, pace == fastest ? 0 : 64 / pace) << "pace " << pace;
  }
}

TEST_F(Gate, AQuitWhilePausedComesAtTheNextTickWithoutWaiting) {
  InputGate& gate = start();
  run_to(2);
  gate.pause();
  ASSERT_TRUE(gate.ask_quit());
  const int waits = clock.finite_waits;
  // If the quit did not break the pause, the endless wait would run into the clock's guard and
  // throw another type, which fails here.
  EXPECT_THROW(gate.idle(), QuitReached);
  EXPECT_EQ(gate.now(), 3u);
  EXPECT_EQ(clock.finite_waits, waits);
}

// A session with pauses recorded, then replayed as a headless run replays it:
// the same keys at the same ticks.
TEST_F(Gate, ARecordingOfAPausedSessionReplaysTheSameKeys) {
  ScratchDir dir(false);
  GateOptions options;
  options.record = (dir / "session.keys").string();
  InputGate& gate = start(std::move(options));
  bool paused_once = false;
  clock.on_wait = [&](double until) {
    // Pressed during ticks 2 and 11, so they arrive at the boundaries of 3 and 12, one before the
    // pause and one after it.
    if (gate.now() == 2 || gate.now() == 11) gate.press(char_key(gate.now() == 2 ? 'a' : 'b'));
    if (gate.now() == 5 && !paused_once) {
      // Set before pausing: the tick is still 5 after the resume, and without the flag the hook
      // would pause again and again.
      paused_once = true;
      gate.pause();
    }
    if (std::isinf(until)) {
      clock.wall += 30;
      gate.resume();
    }
  };
  run_to(20);
  const auto played = taken_keys;
  gate.reset();
  // Two empty lists would compare equal below, so the keys must be known to have arrived.
  ASSERT_EQ(played.size(), 2u);
  taken_keys.clear();
  // A fresh clock without a hook: nothing pauses the replay, so equal ticks show that the pause
  // left no gap in the recording.
  MovedClock replay;
  GateOptions again;
  auto recorded = parse_key_script(dir.read("session.keys"));
  ASSERT_TRUE(std::holds_alternative<KeyScript>(recorded));
  again.script = std::get<KeyScript>(std::move(recorded));
  std::string error;
  ASSERT_TRUE(input_gate().start(replay, std::move(again), error));
  run_to(20);
  EXPECT_EQ(taken_keys, played);
}

TEST_F(Gate, AJumpOnAndAJumpBackEndWhereAStraightRunIs) {
  GateOptions options;
  options.script = script_of(three_keys);
  start(std::move(options));
  run_to(12);
  const auto straight = taken_keys;
  // The same three steps as SetUp, so that the jumping run starts as the straight one did.
  reset_platform();
  set_quit_handler(throw_quit);
  taken_keys.clear();

  GateOptions jumped;
  jumped.script = script_of(three_keys);
  InputGate& gate = start(std::move(jumped));
  run_to(1);
  const int waits = clock.finite_waits;
  gate.jump_to(13);  // the picture of tick 13: the clock at 12
  run_to(12);
  EXPECT_TRUE(gate.jumping());
  EXPECT_EQ(clock.finite_waits, waits) << "a jump on waits for nothing";
  EXPECT_EQ(taken_keys, straight);
  gate.idle();
  EXPECT_FALSE(gate.jumping());
  EXPECT_EQ(clock.finite_waits, waits + 1) << "then at the pace again";

  // Back: the program starts over and the gate brings it on to tick 4.
  gate.jump_to(5);
  // jump_to does not throw; the next idle() does, to unwind the game. Whoever catches it calls
  // restart_platform(), which puts the clock at 0 but keeps the script and the jump still to be
  // made.
  EXPECT_THROW(gate.idle(), ReplayRestart);
  // The game plays again from tick 0, so the keys of the first pass would otherwise stand twice.
  taken_keys.clear();
  restart_platform();
  EXPECT_EQ(gate.now(), 0u);
  run_to(4);
  // Still the count from before the jump back: ticks 1 to 4 were played again without waiting.
  EXPECT_EQ(clock.finite_waits, waits + 1);
  EXPECT_EQ(taken_keys, (std::vector<std::pair<uint64_t, uint8_t>>{{1, 'a'}, {3, 'b'}}));
  run_to(12);
  EXPECT_EQ(taken_keys, straight) << "and on from there as ever";
}

uint64_t started_over_at = 0;
// Receives the tick whose picture is wanted. Like the quit handler it may not return, and
// QuitReached brings control back to the test.
[[noreturn]] void start_over_here(uint64_t tick) {
  started_over_at = tick;
  throw QuitReached{};
}

TEST_F(Gate, ABuildWithoutExceptionsStartsOverThroughItsOwnHandler) {
  GateOptions options;
  options.script = script_of(three_keys);
  options.start_over = start_over_here;
  InputGate& gate = start(std::move(options));
  run_to(400);
  gate.control_replay(ReplayControl::back);
  EXPECT_THROW(gate.idle(), QuitReached);
  // With the clock at 400 the picture is that of tick 401, and the jump back is counted from the
  // picture.
  EXPECT_EQ(started_over_at, 401 - replay_jump_ticks);
}

}  // namespace
