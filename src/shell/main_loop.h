// The program's spine: seed, title, then menu and game for ever.
#pragma once

// Clears the game state between games (see main_loop.cpp for what it keeps).
void reset_game_state();
// Seeds the generator, runs the title and then the main loop; never returns.
[[noreturn]] void run_game_program();
// The game's and the shell's state as at the program's start: a replay that
// goes back starts the program over.
void reset_run_state();
