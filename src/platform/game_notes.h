// What the game tells about how it goes, as it prints through the screen: it
// announces a game started, a level reached, a game ended, and knows nothing of
// who listens. The session listens, to keep its games; nothing else needs to,
// and an announcement no one listens to goes nowhere.
#pragma once

struct GameListener {
  void (*game_started)(float mode, float level) = nullptr;
  void (*level_reached)(float level) = nullptr;
  void (*game_ended)(float level, bool record_raised) = nullptr;
};

// The one listener from now on; {} for none.
void listen_to_game(const GameListener& listener);

void note_game_started(float mode, float level);
void note_level_reached(float level);
void note_game_ended(float level, bool record_raised);
