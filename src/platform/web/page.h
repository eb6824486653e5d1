// The page around the game (web/page.js): its clock, its turn, what it asked
// for and what it is told. Only the web backends and the page's entry use these.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Local wall-clock time: milliseconds since 1970-01-01 00:00 local time, in
// the time zone the page had at the first call.
int64_t page_local_ms();
// A steady clock in milliseconds, for pacing only.
double page_steady_ms();

// Gives the browser its turn for up to ms milliseconds. The page's own controls,
// or the page going away, end the turn early (a key goes to the gate meanwhile).
void wait_on_page(double ms);
// The program's last turn: the page has been told how it ended.
[[noreturn]] void wait_on_page_forever();
// True once the page is being closed or reloaded.
bool page_is_leaving();

// What the address asked for:
// index.html?replay=NAME.keys&until=T&stop=T&pace=real&trace=1, or ?start=T.
struct PageRequest {
  std::optional<std::string> replay_name;
  std::string replay_text;  // the key script the page fetched
  std::optional<uint64_t> until;
  std::optional<uint64_t> stop;
  bool real_pace = false;
  std::optional<uint64_t> from;  // with real_pace: on at once to the picture of this tick
  bool paused_at_from = false;   // and paused there
  double speed = 1;              // with real_pace: ticks a tick of the page; 0: at once
  bool trace = false;            // the play trace, as --trace writes it
  // A new game's tick of day (the day's game).
  std::optional<uint64_t> start;
};
PageRequest read_page_request();

// Lets the page's test interface read the screen (flumb.pixels() and friends).
void attach_screen_to_page();
// Lets the page read the session's recording (flumb.recording()) and the clock
// (flumb.tick()).
void expose_recording_to_page(const char* path);
// Lets the page read the session's kept games (flumbPage.readKeptGames()): the
// files the gate keeps in folder once a game has started, { name, text } in
// the order of their names; none before.
void expose_kept_game_to_page(const char* folder);
// A note of the game (started, a level reached, ended) is in the kept game: the
// page keeps it in the browser at once.
void tell_page_game_noted();
// The gate paused the game by itself (after a stall: the machine suspended, say);
// the page shows it as a pause of its own.
void tell_page_paused();
// The run cannot start; the reason goes under the picture.
void tell_page_failed(const std::string& reason);
void tell_page_stopped(uint64_t tick);
void tell_page_finished(int status);
// A jump back in a watched replay: the page loads itself again, on at once to
// the picture of `tick`, with the pace and the pause it had.
[[noreturn]] void start_page_over(uint64_t tick);
// Hands the finished file at path to the page as the play trace: flumb.trace()
// and a download link. Called in the same turn as tell_page_finished, so the
// trace is there once flumb.done has settled.
void offer_trace_to_page(const char* path);
