// The title sequence: the scattered names, the big title and its pause.
#pragma once

// How many names the scatter has printed; kept across restarts.
extern float title_print_count;

void run_title();
