// The hall of fame from the command line: a kept game sent, the board listed,
// the day's start asked for.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The command line's three: each prints its result on stdout, or one line on
// stderr and returns non-zero when the board refused or was out of reach.
int send_to_board(const std::string& url, const std::string& name, const std::string& keys);
int list_board(const std::string& url);
// The day's start tick, or nullopt and a one-line reason.
std::optional<uint32_t> fetch_day_start(const std::string& url, std::string& error);
