// A game as a link: BASE#keys=DATA plays the key script DATA carries, on the
// page as in the program. DATA is the script's lines with each tick given as
// the difference from the one before, deflated (raw) and written in base64url:
//
//   flumberdash-link 1
//   start 1569040
//   139 x
//   12 Up
//
// The keys keep their script names, so the page turns ticks into differences
// and back without knowing a key. A ten-minute game is some 5 KB.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/session/key_script.h"

// The address after the base: "#keys=" and the data.
std::string key_link_fragment(const KeyScript& script);

// Why no reader would take the link of a script (fragment, as made above): a
// game longer than longest_game_ticks, or a link over the readers' bound; nullopt
// when every reader takes it.
std::optional<std::string> refuse_key_link(const KeyScript& script, std::string_view fragment);

// True when text is meant as a link rather than a file: it holds "#keys=".
bool is_key_link(std::string_view text);

// The script a link carries, or a one-line reason it carries none.
std::variant<KeyScript, std::string> read_key_link(std::string_view link);
