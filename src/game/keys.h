// The keys the game and its menu test for, as poll_key gives them: the one list
// of their names.
#pragma once
#include <string>

#include "platform/keyboard.h"

inline const std::string key_enter{"\r"};
inline const std::string key_escape{"\x1b"};
inline const std::string key_space{" "};
inline const std::string key_up{'\0', scan_up};
inline const std::string key_down{'\0', scan_down};
inline const std::string key_left{'\0', scan_left};
inline const std::string key_right{'\0', scan_right};
