// The board's HTTP API, on a cpp-httplib server:
//   POST   /api/games           {"name", "keys"} or {"name", "link"}: the entry judged and stored
//   GET    /api/board?mode=M[&day=YYYY-MM-DD][&limit=N]: the best entries, best first
//   GET    /api/games/ID.keys   the entry's key script
//   GET    /api/day             {"day", "start"}: the day's start tick
//   DELETE /api/games/ID        {"token"}: the entry removed
// Every answer but the key script is JSON; every refusal is {"error": "<one sentence>"}.
#pragma once
#include <httplib.h>

#include "board/judge.h"
#include "board/sending_limit.h"
#include "board/store.h"

struct Board {
  BoardStore& store;
  Judge& judge;
  SendingLimit& limit;
};

void add_board_api(httplib::Server& server, Board& board);
