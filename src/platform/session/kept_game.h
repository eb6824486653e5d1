// A window session kept as it goes: the key script's lines are held until the
// first game starts (a session that only visits the menu keeps nothing), then
// the kept game's file is made and every line is written the moment it comes,
// so a crash or a lost display keeps what was played.
#pragma once
#include <cstdint>
#include <ctime>
#include <string>

// What a folder of kept games needs beside each new file in it. The program's
// own folder (kept_games_folder_upkeep) has its parents made when the first
// game starts and is pruned as each new one is made; the page's holds its one
// session's game, and the page links neither.
struct KeptGamesUpkeep {
  void (*make_parents)(const std::string& folder) = nullptr;
  void (*prune)(int folder) = nullptr;
};

class KeptGameWriter {
 public:
  KeptGameWriter(std::string folder, uint32_t start_tick_of_day, std::time_t started,
                 KeptGamesUpkeep upkeep = {});
  ~KeptGameWriter();
  KeptGameWriter(const KeptGameWriter&) = delete;
  KeptGameWriter& operator=(const KeptGameWriter&) = delete;

  // One line of the key script, without its newline.
  void line(const std::string& text);
  // A game starts: the file is made (once) and what was held written.
  void game_began();

 private:
  void write_out(const std::string& text);
  void stop(const std::string& why);

  std::string folder_;
  std::time_t started_;
  KeptGamesUpkeep upkeep_;
  std::string held_;
  std::string name_;
  size_t size_ = 0;
  int fd_ = -1;
  bool stopped_ = false;
};

// What the game tells the session it plays, for the kept game's list. They
// reach only a kept game, never a --record file or the game.
void note_game_started(float mode, float level);
void note_level_reached(float level);
void note_game_ended(float level, bool record_raised);
