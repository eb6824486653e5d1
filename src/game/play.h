// One game, from the menu's start or practice choice until Escape.
#pragma once

void play_game();
// True between set_up_level and the record update: leaving now must update the record.
bool game_in_progress();
// No game in progress and the game state as at the program's start.
void reset_play_state();
// After the last pass: keeps the best level in flumb.yah.
void update_record();
