#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <variant>

#include "platform/session/headless.h"
#include "platform/session/input_gate.h"
#include "platform/session/key_script.h"
#include "platform/web/live_backend.h"
#include "platform/web/page.h"
#include "platform/web/record_store.h"
#include "platform/web/replay_backend.h"

namespace {

// Taking a key stops the browser acting on it (arrows scrolling, Space, "/"
// starting a quick find); a lone modifier is left to the browser.
EM_BOOL on_key_down(int /*event_type*/, const EmscriptenKeyboardEvent* event, void* user_data) {
  const bool with_command = event->ctrlKey || event->altKey || event->metaKey;
  const PageKey key = page_key_of(event->key, with_command, event->repeat);
  if (key.kind == PageKeyKind::ignored) return EM_FALSE;
  static_cast<LiveBackend*>(user_data)->key_pressed(key);
  wake_after_key();
  return key.kind == PageKeyKind::keystroke ? EM_TRUE : EM_FALSE;
}

ReplayBackend* watched_replay = nullptr;

// The page's session is recorded here, outside the game's folder, and kept
// here once a game starts (the page keeps it in the browser).
constexpr const char* recording_path = "/session.keys";
constexpr const char* kept_folder = "/kept";

std::unique_ptr<Backend> open_replay(const PageRequest& request) {
  auto parsed = parse_key_script(request.replay_text);
  if (auto* reason = std::get_if<std::string>(&parsed)) {
    tell_page_failed(*request.replay_name + ": " + *reason);
    return nullptr;
  }
  GateOptions gate;
  gate.script = std::get<KeyScript>(std::move(parsed));
  gate.until = headless_end(*gate.script, request.until);
  auto replay = std::make_unique<ReplayBackend>(request.stop, request.real_pace);
  std::string error;
  input_gate().start(*replay, std::move(gate), error);
  if (request.real_pace && request.speed != 1)
    input_gate().set_pace(request.speed > 0 ? request.speed : InputGate::fastest());
  // A jump back is this page again, run from the start to the tick jumped to.
  if (request.from) replay->run_fast_to(*request.from, request.paused_at_from);
  watched_replay = replay.get();
  expose_recording_to_page(recording_path);  // no recording, but the clock
  return replay;
}

std::unique_ptr<Backend> open_live() {
  restore_record();
  share_record_with_other_tabs();
  auto live = std::make_unique<LiveBackend>();
  emscripten_set_keydown_callback("#screen", live.get(), EM_TRUE, on_key_down);
  GateOptions gate;
  gate.start_tick_of_day = live->start_tick_of_day();
  gate.record = recording_path;
  gate.keep_games_in = kept_folder;
  std::string error;
  if (!input_gate().start(*live, std::move(gate), error)) {
    tell_page_failed(error);
    return nullptr;
  }
  expose_recording_to_page(recording_path);
  expose_kept_game_to_page(kept_folder);
  return live;
}

}  // namespace

std::unique_ptr<Backend> open_page_backend() {
  // The shipped files are built into this folder; the game opens them by bare name.
  mkdir(game_folder, 0755);
  if (chdir(game_folder) != 0) {
    tell_page_failed("the game's folder cannot be opened");
    return nullptr;
  }
  attach_screen_to_page();
  expose_record_to_page();
  const PageRequest request = read_page_request();
  // A replay starts from the shipped record and leaves the player's alone.
  if (request.replay_name) return open_replay(request);
  return open_live();
}

// The page's jump forward in a replay it watches.
extern "C" EMSCRIPTEN_KEEPALIVE void flumb_run_fast_to(double tick, int pause_there) {
  if (watched_replay != nullptr && tick >= 0)
    watched_replay->run_fast_to(static_cast<uint64_t>(tick), pause_there != 0);
}
