/*
 * Holds one listener for the whole program and runs its matching callback inside each
 * announcement, before the announcer goes on; a null callback is skipped.
 */
#include "platform/game_notes.h"

namespace {
GameListener listener;
}  // namespace

void listen_to_game(const GameListener& to) {
  listener = to;
}

void note_game_started(float mode, float level) {
  if (listener.game_started != nullptr) listener.game_started(mode, level);
}

void note_level_reached(float level) {
  if (listener.level_reached != nullptr) listener.level_reached(level);
}

void note_game_ended(float level, bool record_raised) {
  if (listener.game_ended != nullptr) listener.game_ended(level, record_raised);
}
