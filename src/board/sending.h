// A sending to the board (the body of POST /api/games), read without trusting
// any of it: a name, and a key script given as itself or as a link.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "platform/session/key_script.h"

// A body over this is refused unread (a link is under 8 KB, a four-hour
// script some hundreds).
constexpr size_t largest_sending = 256 * 1024;

struct Sending {
  std::string name;
  KeyScript script;
  std::string keys;       // what GET .keys gives back: the script as sent, or a link's script
  std::string canonical;  // the keys alone, one way of writing them: what the digest is of
};

// The sending, or one sentence saying why it is none.
std::variant<Sending, std::string> read_sending(std::string_view body);

// The reason a name is refused, or empty: 1 to 16 printable characters of UTF-8.
std::string check_name(std::string_view name);

// The script written out again, its keys alone: the same keys give the same text.
std::string write_key_script(const KeyScript& script);
