// Which kept game set the record that stands: the record file of the folder a
// game was played in still holds the record it raised.
#pragma once
#include <vector>

#include "platform/session/kept_games.h"

// Marks, for each game folder, the newest game (the list is newest first) whose
// last raised record is the one that folder's record holds.
void mark_record_holders(std::vector<KeptGame>& games);
