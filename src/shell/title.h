// Start-up, the title sequence and the endless main loop.
#pragma once

extern float title_print_count;

void run_title();
void reset_game_state();
// Seeds the generator, runs the title and then the main loop; never returns.
[[noreturn]] void run_game_program();
