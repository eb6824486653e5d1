// The browser's entry point: the page's backend, then the session the address
// asks for (a replay, or the game played and recorded, with the play trace
// when asked), run as the command line runs its own.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "app/session.h"
#include "game/trace.h"
#include "platform/backend.h"
#include "platform/program.h"
#include "platform/session/key_script.h"
#include "platform/web/page.h"
#include "platform/web/record_store.h"
#include "platform/web/web_backend.h"
#include "record/record.h"

namespace {

// Outside the game's folder, which the page keeps: the trace, the session's
// recording, and the session kept once a game starts (the page keeps it in the
// browser).
constexpr const char* trace_path = "/trace.tsv";
constexpr const char* recording_path = "/session.keys";
constexpr const char* kept_folder = "/kept";
bool tracing = false;

// The page's build catches no exceptions (they would make it a good deal
// larger), so the run ends here rather than by unwinding to main: the page has
// been told already, and the program then waits for nothing more.
void end_on_page(int /*status*/) {
  if (tracing) {
    close_trace();
    offer_trace_to_page(trace_path);
  }
  wait_on_page_forever();
}

// What the address asks for; false (the page told why) when its key script is bad.
bool read_session(const PageRequest& request, Session& s) {
  if (request.replay_name) {
    auto parsed = parse_key_script(request.replay_text);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
      tell_page_failed(*request.replay_name + ": " + *reason);
      return false;
    }
    s.gate.script = std::get<KeyScript>(std::move(parsed));
    s.gate.until = request.until;
    if (request.real_pace) {
      s.pace = request.speed;
      s.paused = request.paused_at_from;
      s.jump_to = request.from;
      s.gate.start_over = start_page_over;
    }
  } else {
    s.gate.record = recording_path;
    s.gate.keep_games_in = kept_folder;
    if (request.start) {
      if (*request.start >= ticks_per_day) {
        tell_page_failed("start must be a tick of the day, under " + std::to_string(ticks_per_day));
        return false;
      }
      s.start_tick_of_day = static_cast<uint32_t>(*request.start);
    }
    s.gate.game_noted = tell_page_game_noted;
  }
  if (request.trace) {
    s.trace = trace_path;
    s.trace_name = trace_path;
  }
  return true;
}

std::optional<float> level_of_record(std::string_view text) {
  const std::optional<Record> record = record_in_text(text);
  if (!record) return std::nullopt;
  return record->best_level;
}

}  // namespace

int main() {
  judge_records_by(level_of_record);
  const PageRequest request = read_page_request();
  Session session;
  std::unique_ptr<Backend> page = open_page_backend(request);
  if (!page || !read_session(request, session)) return 2;
  expose_recording_to_page(recording_path);  // a replay has none, but the clock
  if (session.gate.keep_games_in) expose_kept_game_to_page(kept_folder);
  tracing = request.trace;
  set_end_handler(end_on_page);
  SessionFailure failure;
  run_session(*page, std::move(session), failure);
  tell_page_failed(failure.reason);
  return 2;
}
