// The board's days are UTC days, written YYYY-MM-DD.
#pragma once
#include <ctime>
#include <string>
#include <string_view>

std::string utc_day(std::time_t when);
// True for a real date written YYYY-MM-DD (2027-02-30 is none).
bool is_day(std::string_view text);
