#include "soak_keys.h"

#include <random>
#include <vector>

#include "game/play_routines.h"
#include "platform/backend.h"
#include "platform/session/key_script.h"

namespace {

class ScriptWriter {
 public:
  ScriptWriter(uint64_t seed, uint64_t ticks) : random_(seed), end_(ticks) {}

  // Uniform in lo..hi; the generator's own arithmetic, the same with every library.
  uint64_t between(uint64_t lo, uint64_t hi) { return lo + random_() % (hi - lo + 1); }
  bool chance(unsigned percent) { return random_() % 100 < percent; }

  void press(const std::string& name) { text_ += std::to_string(tick_) + " " + name + "\n"; }
  void wait(uint64_t ticks) { tick_ += ticks; }
  bool done() const { return tick_ >= end_; }
  std::string text(uint32_t start_tick) const { return key_script_header(start_tick) + text_; }
  uint64_t tick() const { return tick_; }

 private:
  std::mt19937_64 random_;
  uint64_t end_;
  uint64_t tick_ = 0;
  std::string text_;
};

void menu_keys(ScriptWriter& w, const std::string& key, int times) {
  for (int i = 0; i < times; ++i) {
    w.wait(w.between(1, 3));
    w.press(key);
  }
}

// The title scatter ends with a key (which skips the big title) or by itself
// after its names and the four-second pause.
void pass_the_title(ScriptWriter& w) {
  if (w.chance(50)) {
    w.wait(w.between(0, 60));
    w.press(w.chance(80) ? "x" : "Shift");
  } else {
    w.wait(w.between(125, 140));
    w.press("x");  // a scatter that runs past its count waits for a key
  }
}

enum class MenuChoice { game, practice, restart, exit };

// The pointer starts on the first line; Up five times brings it back there from
// anywhere, so a key lost in the menu's opening flush costs nothing.
MenuChoice run_menu_keys(ScriptWriter& w, bool last) {
  w.wait(10);  // past the key flush of the menu's opening
  menu_keys(w, "Up", 5);
  if (w.chance(10)) {
    menu_keys(w, "Down", 2);
    menu_keys(w, "Enter", static_cast<int>(w.between(1, 2)));  // the credit letters
    menu_keys(w, "Up", 5);
  }
  if (w.chance(40)) {
    menu_keys(w, "Down", 4);
    menu_keys(w, "Enter", static_cast<int>(w.between(1, 4)));  // the next modes
    menu_keys(w, "Up", 5);
  }
  if (w.chance(10)) menu_keys(w, w.chance(50) ? "Left" : "q", 1);  // ignored here
  if (last && w.chance(50)) {
    if (w.chance(50)) {
      menu_keys(w, "Esc", 1);
    } else {
      menu_keys(w, "Down", 5);
      menu_keys(w, "Enter", 1);
    }
    return MenuChoice::exit;
  }
  const uint64_t roll = w.between(0, 99);
  if (roll < 6) {
    menu_keys(w, "Down", 3);
    menu_keys(w, "Enter", 1);
    return MenuChoice::restart;
  }
  if (roll < 22) {
    menu_keys(w, "Down", 1);
    menu_keys(w, "Enter", 1);
    return MenuChoice::practice;
  }
  menu_keys(w, "Enter", 1);
  return MenuChoice::game;
}

std::string hidden_letter(ScriptWriter& w) {
  const char c = hidden_letters[w.between(0, 2)];
  return std::string(1, w.chance(50) ? c : static_cast<char>(c - 'a' + 'A'));
}

std::string play_key(ScriptWriter& w) {
  const uint64_t roll = w.between(0, 99);
  if (roll < 24) return "Right";
  if (roll < 48) return "Left";
  if (roll < 64) return "Space";
  if (roll < 69) return "/";
  if (roll < 74) return "0";
  if (roll < 80) return "Enter";
  if (roll < 90) return hidden_letter(w);
  if (roll < 97) return std::string(1, static_cast<char>(w.between('!', '~')));
  if (roll < 98) return w.chance(50) ? "Up" : "Down";
  return w.chance(50) ? "Ctrl" : "Tab";
}

// A game of a random length: long ones reach the level ends, short ones many
// game starts. Keys come in bursts and pauses; Esc ends it.
void play_keys(ScriptWriter& w) {
  const uint64_t length = w.chance(30) ? w.between(400, 6000) : w.between(5, 400);
  const uint64_t end = w.tick() + length;
  const uint64_t mean_gap = w.between(1, 12);
  while (w.tick() < end && !w.done()) {
    w.wait(w.between(0, 2 * mean_gap));
    const int burst = w.chance(10) ? static_cast<int>(w.between(2, 5)) : 1;
    for (int i = 0; i < burst; ++i) w.press(play_key(w));
  }
  w.wait(1);
  w.press("Esc");
}

}  // namespace

std::string generate_key_script(uint64_t seed, uint64_t ticks) {
  ScriptWriter w(seed, ticks);
  // Some runs start just before midnight, so the clock's wrap falls into play.
  const uint32_t start = w.chance(25) ? static_cast<uint32_t>(ticks_per_day - w.between(1, 4000))
                                      : static_cast<uint32_t>(w.between(0, ticks_per_day - 1));
  pass_the_title(w);
  while (!w.done()) {
    const bool last = w.tick() + 200 >= ticks;
    const MenuChoice choice = run_menu_keys(w, last);
    if (choice == MenuChoice::exit) break;
    if (choice == MenuChoice::restart) {
      pass_the_title(w);
      continue;
    }
    play_keys(w);
  }
  return w.text(start);
}
