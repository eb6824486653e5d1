// Stand-in until the play loop lands: a game that returns at once.
#include "game/play.h"

void play_game() {}
bool game_in_progress() { return false; }
void update_record() {}

#include "game/game_state.h"
GameState game;
