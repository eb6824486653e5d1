// The maker's credit letters on the menu screen, and the farewell in text mode.
#pragma once

void draw_credit_letters();
// Text mode, the five farewell lines, end_program. Does not return.
[[noreturn]] void say_farewell();
