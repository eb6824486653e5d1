#include "platform/session/input_gate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <limits>
#include <memory>

#include "platform/png.h"
#include "platform/program.h"
#include "platform/program_clock.h"
#include "platform/screen.h"

namespace {
// A late program catches up one tick a wait, as the virtual clock moves, so a
// recorded session replays the same game. A stall longer than this (a
// suspended machine, a stopped process) is a pause: the game stands where the
// player left it, and the recording says so as it says any pause.
constexpr uint64_t longest_catch_up = 36;  // about two seconds

constexpr double forever = std::numeric_limits<double>::infinity();

void save_screen(const std::string& path) {
  std::string error;
  if (!write_screen_png(path, screen, error)) report_output_failure(error);
}
}  // namespace

InputGate& input_gate() {
  static InputGate gate;
  return gate;
}

// The program's clock (platform/program_clock.h) is the gate's.
uint64_t clock_ticks() {
  return input_gate().now();
}
uint32_t clock_tick_of_day() {
  return input_gate().tick_of_day();
}
void pump_clock() {
  input_gate().pump();
}
void idle_clock() {
  input_gate().idle();
}
bool sleep_clock_or_key(uint32_t ticks) {
  return input_gate().sleep_or_key(ticks);
}
void finish_clock(int status) {
  input_gate().finish(status);
}
void restart_clock() {
  input_gate().restart();
}
void reset_clock() {
  input_gate().reset();
}

double InputGate::fastest() {
  return forever;
}

bool InputGate::start(Backend& backend, GateOptions options, std::string& error) {
  reset();
  options_ = std::move(options);
  // Few, from the command line: each moves in after those due no later, so two
  // of one tick keep their order. (std::stable_sort costs the page, which has
  // none, kilobytes.)
  auto& shots = options_.screenshots_at;
  for (auto it = shots.begin(); it != shots.end(); ++it) {
    const auto due_later = [](uint64_t tick, const auto& shot) { return tick < shot.first; };
    std::rotate(std::upper_bound(shots.begin(), it, it->first, due_later), it, it + 1);
  }
  start_tick_of_day_ = options_.start_tick_of_day;
  if (options_.script) {
    // The replayed session's time of day, so that it plays the same game.
    start_tick_of_day_ = options_.script->start_tick;
    script_ = std::move(options_.script->keys);
    replaying_ = true;
  }
  if (options_.record) {
    recorder_ = std::make_unique<KeyRecorder>();
    if (!recorder_->open(*options_.record, start_tick_of_day_, options_.record_over, error)) {
      recorder_.reset();
      return false;
    }
  }
  if (options_.keep_games_in)
    kept_ = std::make_unique<KeptGameWriter>(*options_.keep_games_in, start_tick_of_day_,
                                             std::time(nullptr), options_.kept_upkeep);
  backend_ = &backend;
  listen_to_game(session_game_listener);
  take_due_screenshots();  // tick 0: the screen as the program starts
  deliver_due_keys();
  return true;
}

void InputGate::reset() {
  listen_to_game({});
  *this = InputGate{};
}

uint32_t InputGate::tick_of_day() const {
  return static_cast<uint32_t>((start_tick_of_day_ + now_) % ticks_per_day);
}

void InputGate::pump() {
  backend_->pump();
}

void InputGate::idle() {
  next_tick();
}

bool InputGate::sleep_or_key(uint32_t ticks) {
  const uint64_t end = now_ + ticks;
  while (now_ < end)
    if (next_tick()) return true;
  return false;
}

void InputGate::finish(int status) {
  if (backend_ == nullptr) return;
  if (options_.watcher != nullptr) options_.watcher->run_ended(now_);
  if (options_.screenshot_at_end) save_screen(*options_.screenshot_at_end);
  // A screenshot asked for at a tick the run never reached is a failed output too.
  for (size_t i = next_screenshot_; i < options_.screenshots_at.size(); ++i) {
    const auto& [tick, path] = options_.screenshots_at[i];
    report_output_failure("no screenshot " + path + ": the run ended at tick " +
                          std::to_string(now_) + ", before tick " + std::to_string(tick));
  }
  recorder_.reset();
  kept_.reset();
  backend_->finish(status);
}

double InputGate::wall_due(uint64_t tick) const {
  // With base_wall_ 100, base_tick_ 50 and pace 2, tick 54 is due at wall time 102, and
  // tick_at_wall turns 102 back into 54. `tick` must not lie before base_tick_, as the difference
  // is unsigned.
  return base_wall_ + static_cast<double>(tick - base_tick_) / pace_;
}

uint64_t InputGate::tick_at_wall(double wall) const {
  if (wall <= base_wall_) return base_tick_;
  return base_tick_ + static_cast<uint64_t>(std::floor((wall - base_wall_) * pace_));
}

// A change of pace or a resume needs a new base: with the old one, ticks already passed would be
// reckoned at the new pace, and the time spent paused would be caught up.
void InputGate::restart_pace_from_now() {
  base_wall_ = backend_ != nullptr ? backend_->wall_ticks() : 0;
  base_tick_ = now_;
}

bool InputGate::next_tick() {
  for (;;) {
    // restart_to_ stays set as control leaves here, because restart reads its target from it.
    if (restart_to_) {
      if (options_.start_over != nullptr) options_.start_over(*restart_to_);
      throw ReplayRestart{};
    }
    // A jump to 200 runs the ticks up to 199 with no wait, since picture_tick() is then 200. This
    // comes before the pause check, so a paused replay can jump too.
    if (fast_to_) {
      if (now_ + 1 < *fast_to_) return move_to(now_ + 1);
      fast_to_.reset();
      restart_pace_from_now();
      changed();  // the picture of the tick jumped to shows
    }
    if (paused_ && !step_wanted_ && !quit_due_) {
      wake_ = false;
      backend_->wait_until(forever);
      continue;
    }
    // A step or a quit while paused: the tick passes at once.
    const bool at_once = paused_;
    step_wanted_ = false;
    wake_ = false;
    if (!at_once) {
      const double due = pace_ == forever ? 0 : wall_due(now_ + 1);
      const double reached = backend_->wait_until(due);
      if (wake_ || paused_) continue;  // the pace or the pause changed meanwhile
      if (reached < due) continue;
      // At tick 100, a wall clock standing at tick 136 is caught up one tick a wait, while 137
      // pauses the game. resume then sets a new base, so the stall is not made up.
      if (pace_ == 1.0 && tick_at_wall(reached) > now_ + longest_catch_up) {
        pause();
        continue;
      }
    }
    return move_to(now_ + 1);
  }
}

bool InputGate::move_to(uint64_t tick) {
  now_ = tick;
  // press looks at this flag: a key pressed from at_tick_boundary is due at this tick and goes in
  // with deliver_due_keys just below.
  in_boundary_ = true;
  take_due_screenshots();
  backend_->at_tick_boundary(now_);
  const bool arrived = deliver_due_keys();
  in_boundary_ = false;
  // Tested after the keys, since a scripted quit sets quit_due_ to this very tick. quitting_ then
  // makes ask_quit refuse another.
  if (quit_due_ && *quit_due_ <= now_) {
    quit_due_.reset();
    quitting_ = true;
    note("quit at " + std::to_string(now_));
    if (recorder_) recorder_->quit(now_);
    if (kept_) kept_->line(key_script_quit_line(now_));
    quit_requested();
  }
  if (options_.until && now_ >= *options_.until) quit_requested();
  return arrived;
}

// The picture as it stands when the clock reaches each screenshot's tick.
void InputGate::take_due_screenshots() {
  if (options_.watcher != nullptr) options_.watcher->tick_reached(now_, screen);
  const auto& shots = options_.screenshots_at;
  for (; next_screenshot_ < shots.size() && shots[next_screenshot_].first <= now_;
       ++next_screenshot_)
    save_screen(shots[next_screenshot_].second);
}

bool InputGate::deliver_due_keys() {
  bool arrived = false;
  for (; next_scripted_ < script_.size() && script_[next_scripted_].tick <= now_;
       ++next_scripted_) {
    // The recorded session closed here: so does this one, at this boundary,
    // unless the player may play on from there.
    if (script_[next_scripted_].quit) {
      if (!quit_due_ && !quitting_ && !options_.play_on_at_script_quit) quit_due_ = now_;
      continue;
    }
    deliver(script_[next_scripted_].key);
    arrived = true;
  }
  // The script has played out: the keyboard is the player's again.
  if (replaying_ && options_.keyboard_after_script && next_scripted_ == script_.size()) {
    replaying_ = false;
    changed();
  }
  while (!pending_.empty() && pending_.front().due <= now_) {
    deliver(pending_.front().key);
    pending_.pop_front();
    arrived = true;
  }
  return arrived;
}

// Every key that reaches the program is recorded at the tick it arrives.
void InputGate::deliver(std::optional<Keystroke> key) {
  // A lone modifier puts nothing in the key buffer, but it is recorded and still counts as an
  // arrival that ends sleep_or_key.
  if (key) deliver_key(*key);
  if (recorder_) recorder_->key_arrived(now_, key);
  if (kept_) kept_->line(key_script_line(now_, key));
}

bool InputGate::press(std::optional<Keystroke> key) {
  if (paused_ || replaying_ || quitting_) return false;
  pending_.push_back(PendingKey{in_boundary_ ? now_ : now_ + 1, key});
  return true;
}

bool InputGate::ask_quit() {
  if (quit_due_ || quitting_) return false;
  // A quit that is due also gets a paused clock past the pause check in next_tick, once the
  // backend's wait returns.
  quit_due_ = now_ + 1;
  wake_ = true;
  return true;
}

void InputGate::quit_now() {
  if (quit_due_) move_to(*quit_due_);
}

void InputGate::note(const std::string& text) {
  if (recorder_) recorder_->comment(text);
  if (kept_) kept_->line("# " + text);
}

void InputGate::note_game(const std::string& text, bool game_starts) {
  if (options_.report_games)
    std::printf("%llu # %s\n", static_cast<unsigned long long>(now_), text.c_str());
  if (!kept_) return;
  if (game_starts) kept_->game_began();
  kept_->line("# " + text);
  if (options_.game_noted != nullptr) options_.game_noted();
}

void InputGate::pause() {
  if (paused_) return;
  paused_ = true;
  note("pause at " + std::to_string(now_));
  changed();
}

void InputGate::resume() {
  if (!paused_) return;
  paused_ = false;
  note("resume at " + std::to_string(now_));
  restart_pace_from_now();
  changed();
}

void InputGate::toggle_pause() {
  if (paused_)
    resume();
  else
    pause();
}

void InputGate::step() {
  if (!paused_) return;
  step_wanted_ = true;
  wake_ = true;
}

void InputGate::set_pace(double ticks_per_wall_tick) {
  // Written as !(x > 0) so that a NaN is refused along with zero and negative paces.
  if (ticks_per_wall_tick == pace_ || !(ticks_per_wall_tick > 0)) return;
  pace_ = ticks_per_wall_tick;
  restart_pace_from_now();
  changed();
}

void InputGate::changed() {
  ++state_version_;
  wake_ = true;
}

namespace {
constexpr double paces[] = {1, 2, 4, 8, std::numeric_limits<double>::infinity()};
}  // namespace

void InputGate::control_replay(ReplayControl control) {
  if (!replaying_ || recorder_) return;
  // Finds the first listed pace not below the current one: a pace of 3 gives index 2, so faster
  // sets 8 and slower sets 2. At either end of the table the pace stays put.
  size_t pace = 0;
  while (pace + 1 < std::size(paces) && paces[pace] < pace_) ++pace;
  switch (control) {
    case ReplayControl::pause:
      toggle_pause();
      break;
    case ReplayControl::step:
      step();
      break;
    case ReplayControl::faster:
      set_pace(paces[std::min(pace + 1, std::size(paces) - 1)]);
      break;
    case ReplayControl::slower:
      set_pace(paces[pace == 0 ? 0 : pace - 1]);
      break;
    case ReplayControl::back:
      jump_to(picture_tick() > replay_jump_ticks ? picture_tick() - replay_jump_ticks : 0);
      break;
    case ReplayControl::forward:
      jump_to(picture_tick() + replay_jump_ticks);
      break;
    case ReplayControl::to_start:
      jump_to(0);
      break;
  }
}

void InputGate::jump_to(uint64_t tick) {
  // A jump to the tick already on show also starts over. Nothing moves here; next_tick acts on the
  // mark.
  if (tick > picture_tick())
    fast_to_ = tick;
  else
    restart_to_ = tick;
  wake_ = true;
}

void InputGate::restart() {
  const uint64_t target = restart_to_.value_or(0);
  now_ = 0;
  in_boundary_ = false;
  next_scripted_ = 0;
  replaying_ = !script_.empty();
  pending_.clear();
  next_screenshot_ = 0;
  quit_due_.reset();
  quitting_ = false;
  step_wanted_ = false;
  restart_to_.reset();
  fast_to_.reset();
  // Once tick 0 is handled, picture_tick() is 1, so targets 0 and 1 need no run forward.
  if (target > 1) fast_to_ = target;
  restart_pace_from_now();
  take_due_screenshots();
  deliver_due_keys();
  changed();
}

void InputGate::schedule_key(uint64_t tick, std::optional<Keystroke> key) {
  if (tick <= now_) {
    if (key) deliver_key(*key);
    return;
  }
  ScriptedKey k;
  k.tick = static_cast<uint32_t>(tick);
  k.key = key;
  // The search starts at next_scripted_, so nothing lands among keys already played, and
  // upper_bound puts the key after others of the same tick.
  const auto at =
      std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_scripted_), script_.end(),
                       tick, [](uint64_t t, const ScriptedKey& s) { return t < s.tick; });
  script_.insert(at, k);
}
