// PC scan codes of the extended keys: a keystroke of character 0 and one of
// these. The one list for the game, the key scripts and every backend.
#pragma once

constexpr char scan_f1 = 59;  // F2 .. F10 follow on
constexpr char scan_home = 71;
constexpr char scan_up = 72;
constexpr char scan_page_up = 73;
constexpr char scan_left = 75;
constexpr char scan_right = 77;
constexpr char scan_end = 79;
constexpr char scan_down = 80;
constexpr char scan_page_down = 81;
constexpr char scan_insert = 82;
constexpr char scan_delete = 83;
