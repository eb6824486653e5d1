#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

#include "platform/session/input_gate.h"
#include "platform/web/key_map.h"
#include "platform/web/live_backend.h"
#include "platform/web/page.h"
#include "platform/web/record_store.h"
#include "platform/web/replay_backend.h"

namespace {

// Taking a key stops the browser acting on it (arrows scrolling, Space, "/"
// starting a quick find); a lone modifier is left to the browser.
// The program is asleep in a wait whenever the page runs, as it is when the
// page's controls act at the gate (page.cpp). The gate holds the key to the
// next tick boundary, which the wait already ends at, so the wait goes on: a
// key costs the program no wake of its own.
EM_BOOL on_key_down(int /*event_type*/, const EmscriptenKeyboardEvent* event, void* /*user_data*/) {
  const bool with_command = event->ctrlKey || event->altKey || event->metaKey;
  const PageKey key = page_key_of(event->key, with_command, event->repeat);
  if (key.kind == PageKeyKind::ignored) return EM_FALSE;
  const bool keystroke = key.kind == PageKeyKind::keystroke;
  input_gate().press(keystroke ? std::optional(key.key) : std::nullopt);
  return keystroke ? EM_TRUE : EM_FALSE;
}

std::unique_ptr<Backend> open_live() {
  restore_record();
  share_record_with_other_tabs();
  auto live = std::make_unique<LiveBackend>();
  emscripten_set_keydown_callback("#screen", nullptr, EM_TRUE, on_key_down);
  return live;
}

}  // namespace

std::unique_ptr<Backend> open_page_backend(const PageRequest& request) {
  // The shipped files are built into this folder; the game opens them by bare name.
  mkdir(game_folder, 0755);
  if (chdir(game_folder) != 0) {
    tell_page_failed("the game's folder cannot be opened");
    return nullptr;
  }
  attach_screen_to_page();
  expose_record_to_page();
  // A replay starts from the shipped record and leaves the player's alone.
  if (request.replay_name) return std::make_unique<ReplayBackend>(request.stop, request.real_pace);
  return open_live();
}
