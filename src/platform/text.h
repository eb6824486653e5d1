// Text at the cursor on the 40x25 (graphics) or 80x25 (text mode) grid, and the
// standard number form shared with the record file.
#pragma once
#include <string>
#include <string_view>

// What follows a printed item: nothing (the next item continues the line) or a line end.
enum class Ending { none, line_end };

void set_text_colour(float colour);
void locate_cursor(float row, float column);
void print_text(std::string_view text, Ending ending);
// format_number(value) and one space, as one item.
void print_number(float value, Ending ending);
// Sign character (space or "-"), up to seven significant digits, no trailing space.
std::string format_number(float value);
