// The farewell held on show until the player lets it go, for any backend: a
// new key press, a click, a controller's button or the window's close end it,
// as does a signal; a held key's own repeats do not (the key that ended the
// game may still be down).
#pragma once
#include <functional>

#include "platform/quit_signals.h"

// What a backend saw while it holds.
enum class FarewellInput { key_pressed, key_repeated, clicked, button_pressed, closed };

class FarewellHold {
 public:
  void take(FarewellInput input) { over_ = over_ || input != FarewellInput::key_repeated; }
  bool over() const { return over_ || QuitSignals::pending(); }

 private:
  bool over_ = false;
};

// Holds until the player lets go. A backend gives what it does: `show` what
// changed (the farewell's words over the text screen), then `wait` a second
// at most, handing the hold each input that came.
void hold_farewell(const std::function<void()>& show,
                   const std::function<void(FarewellHold&)>& wait);
