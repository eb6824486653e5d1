#include "platform/web/page.h"

#include <emscripten.h>

#include <vector>

#include "platform/screen.h"
#include "platform/session/input_gate.h"

// The blocks are JavaScript.
// clang-format off
EM_JS(double, utc_ms_from_page, (), { return Date.now(); });

EM_JS(double, zone_ms_from_page, (), { return new Date().getTimezoneOffset() * 60000; });

EM_JS(double, steady_ms_from_page, (), { return performance.now(); });

// Listed in ASYNCIFY_IMPORTS: the program's stack is put aside until wakeUp.
EM_JS(void, wait_on_page_js, (double ms), {
  Asyncify.handleSleep(function(wakeUp) { flumbPage.wait(ms, wakeUp); });
});

EM_JS(int, page_is_leaving_js, (), { return flumbPage.leaving ? 1 : 0; });

// A field is a string, or bytes taken as they are (a link's key script).
EM_JS(int, request_text_size, (const char* field), {
  const value = flumbPage.request[UTF8ToString(field)];
  if (value instanceof Uint8Array) return value.length;
  return typeof value === "string" ? lengthBytesUTF8(value) : -1;
});

EM_JS(void, copy_request_text, (const char* field, char* out, int size), {
  const value = flumbPage.request[UTF8ToString(field)];
  if (value instanceof Uint8Array) HEAPU8.set(value, out);
  else stringToUTF8(value, out, size + 1);
});

EM_JS(void, attach_screen_js, (const uint8_t* pixels, const void* palette, const uint8_t* mode), {
  flumbPage.attachScreen(pixels, palette, mode);
});

EM_JS(void, expose_recording_js, (const char* path), {
  const file = UTF8ToString(path);
  flumbPage.readRecording = function() {
    try {
      return FS.readFile(file, { encoding: "utf8" });
    } catch (e) {
      return null;
    }
  };
  flumbPage.readTick = function() { return Module._flumb_current_tick(); };
});

EM_JS(void, expose_kept_game_js, (const char* folder), {
  const where = UTF8ToString(folder);
  flumbPage.readKeptGames = function() {
    try {
      return FS.readdir(where).filter((entry) => entry.endsWith(".keys")).sort().map(
        (name) => ({ name: name, text: FS.readFile(where + "/" + name, { encoding: "utf8" }) }));
    } catch (e) {
      return [];
    }
  };
});

EM_JS(void, tell_page_game_noted_js, (), { flumbPage.gameNoted(); });

EM_JS(void, tell_page_paused_js, (), { flumbPage.pausedByGate(); });

EM_JS(void, tell_page_failed_js, (const char* text), { flumbPage.failed(UTF8ToString(text)); });

EM_JS(void, tell_page_stopped_js, (double tick), { flumbPage.stopped(tick); });

EM_JS(void, tell_page_finished_js, (int status), { flumbPage.finished(status); });

EM_JS(void, start_page_over_js, (double tick), { flumbPage.startOver(tick); });

EM_JS(void, offer_trace_js, (const char* path), {
  flumbPage.offerTrace(FS.readFile(UTF8ToString(path), { encoding: "utf8" }));
});
// clang-format on

namespace {

std::optional<std::string> request_text(const char* field) {
  const int size = request_text_size(field);
  if (size < 0) return std::nullopt;
  std::vector<char> text(static_cast<size_t>(size) + 1);
  copy_request_text(field, text.data(), size);
  return std::string(text.data(), static_cast<size_t>(size));
}

// The page has already checked that these are whole numbers.
std::optional<uint64_t> request_tick(const char* field) {
  const std::optional<std::string> text = request_text(field);
  if (!text || text->empty()) return std::nullopt;
  return std::stoull(*text);
}

}  // namespace

// The zone is read once (and reading it is slow): the game's clock runs on
// through a change to or from summer time, as a PC's timer does.
int64_t page_local_ms() {
  static const double zone_ms = zone_ms_from_page();
  return static_cast<int64_t>(utc_ms_from_page() - zone_ms);
}
double page_steady_ms() {
  return steady_ms_from_page();
}
void wait_on_page(double ms) {
  wait_on_page_js(ms < 0 ? 0 : ms);
}
void wait_on_page_forever() {
  for (;;) wait_on_page(1e9);
}
bool page_is_leaving() {
  return page_is_leaving_js() != 0;
}

PageRequest read_page_request() {
  PageRequest r;
  r.replay_name = request_text("replay");
  r.replay_text = request_text("replayText").value_or("");
  r.until = request_tick("until");
  r.stop = request_tick("stop");
  r.real_pace = request_text("pace") == "real";
  r.from = request_tick("from");
  r.paused_at_from = request_text("pausedAtFrom") == "1";
  // The page sets it from one of its own speeds.
  if (const auto speed = request_text("speed")) r.speed = std::stod(*speed);
  r.trace = request_text("trace") == "1";
  r.start = request_tick("start");
  return r;
}

void attach_screen_to_page() {
  static_assert(sizeof(Rgb6) == 3, "the page reads the palette as 256 packed triples");
  attach_screen_js(screen.pixels.data(), screen.palette.data(),
                   reinterpret_cast<const uint8_t*>(&screen.display_mode));
}

// The program's tick, read by the page while the program waits.
extern "C" EMSCRIPTEN_KEEPALIVE double flumb_current_tick() {
  return static_cast<double>(input_gate().now());
}

// The page's own pause and replay controls act at the gate, as the window's
// keys do; the page then ends the program's wait so that it sees them.
extern "C" EMSCRIPTEN_KEEPALIVE void flumb_pause() {
  input_gate().pause();
}
extern "C" EMSCRIPTEN_KEEPALIVE void flumb_resume() {
  input_gate().resume();
}
extern "C" EMSCRIPTEN_KEEPALIVE int flumb_paused() {
  return input_gate().paused() ? 1 : 0;
}
extern "C" EMSCRIPTEN_KEEPALIVE void flumb_step() {
  input_gate().step();
}
// A watched replay's jump: back (where < 0), on (where > 0), or to the start,
// by the gate's own measure.
extern "C" EMSCRIPTEN_KEEPALIVE void flumb_jump(int where) {
  input_gate().control_replay(where < 0   ? ReplayControl::back
                              : where > 0 ? ReplayControl::forward
                                          : ReplayControl::to_start);
}
// How far a jump goes, for the page's buttons.
extern "C" EMSCRIPTEN_KEEPALIVE double flumb_jump_ticks() {
  return static_cast<double>(replay_jump_ticks);
}
// Ticks of the program a tick of the page's clock; 0: as fast as it goes.
extern "C" EMSCRIPTEN_KEEPALIVE void flumb_set_pace(double pace) {
  input_gate().set_pace(pace > 0 ? pace : InputGate::fastest());
}

void expose_kept_game_to_page(const char* folder) {
  expose_kept_game_js(folder);
}

void expose_recording_to_page(const char* path) {
  expose_recording_js(path);
}

void tell_page_game_noted() {
  tell_page_game_noted_js();
}
void tell_page_paused() {
  tell_page_paused_js();
}
void tell_page_failed(const std::string& reason) {
  tell_page_failed_js(reason.c_str());
}
void tell_page_stopped(uint64_t tick) {
  tell_page_stopped_js(static_cast<double>(tick));
}
void tell_page_finished(int status) {
  tell_page_finished_js(status);
}
void start_page_over(uint64_t tick) {
  start_page_over_js(static_cast<double>(tick));
  wait_on_page_forever();
}
void offer_trace_to_page(const char* path) {
  offer_trace_js(path);
}
