// Pen-move strings: "r10h3d6e3l2ud3" walks the pen from the graphics point.
#pragma once
#include <string_view>

// Draws in the drawing colour; leaves the graphics point at the end of the last move.
void draw_pen_string(std::string_view moves);
