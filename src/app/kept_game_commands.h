// The options that name kept games or scripts outside a session: --games
// lists them, --watch and --send take one, --link makes a link of one.
#pragma once
#include <string>
#include <utility>

#include "platform/session/key_script.h"

// --games: the kept games, newest first; the exit status.
int list_games();

// The kept game an option (--watch, --send, --link) names: its file, and its
// script. Throws UsageError when there is none such.
std::pair<std::string, KeyScript> load_kept_game(const std::string& option,
                                                 const std::string& name);

// A file's script, or a link's; throws UsageError when it is no script.
KeyScript load_script(const std::string& path);

// --link: prints the link of a script, a link or a kept game at the base.
void print_link(const std::string& name, const std::string& base);

// --send: a kept game to the board, under the player's name; the exit status.
int send_kept_game(const std::string& game, const std::string& board, const std::string& name);
