// The main menu. Returns for start (level 1), practice (level 0) and restart
// (item1_x 1000); exit and Esc end the program through the farewell.
#pragma once

void run_menu();
