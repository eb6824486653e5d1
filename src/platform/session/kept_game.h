// A window session kept as it goes: the key script's lines are held until the
// first game starts (a session that only visits the menu keeps nothing; a long
// stay there keeps its newest lines), then the kept game's file is made and
// every line is written the moment it comes, so a crash or a lost display keeps
// what was played. A file that took nothing (a full disk) is removed.
#pragma once
#include <cstdint>
#include <ctime>
#include <deque>
#include <string>

#include "platform/game_notes.h"

// What a folder of kept games needs beside each new file in it. The program's
// own folder (kept_games_folder_upkeep) has its parents made when the first
// game starts and is pruned as each new one is made; the page's holds its one
// session's game, and the page links neither.
struct KeptGamesUpkeep {
  void (*make_parents)(const std::string& folder) = nullptr;
  void (*prune)(int folder, const std::string& own) = nullptr;
  // A session longer than a file goes on in a new one (the page keeps one file).
  bool moves_on = false;
  // The folder the game plays in is noted, so that the record there can tell
  // which game set it.
  bool notes_game_folder = false;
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
  void hold(const std::string& text);
  void begin_file(const std::string& first_lines);
  void move_on();
  void write_out(const std::string& text);
  void stop(const std::string& why);

  std::string folder_;
  std::time_t started_;
  KeptGamesUpkeep upkeep_;
  std::string header_;
  std::string held_start_;        // the first lines before the game
  std::deque<std::string> held_;  // the newest lines after those, each with its newline
  size_t held_size_ = 0;
  size_t left_out_ = 0;    // the oldest held lines given up for the bound
  std::string game_note_;  // the game playing, carried into a file the session moves on to
  std::string name_;
  size_t size_ = 0;
  int folder_fd_ = -1;
  int fd_ = -1;
  bool began_ = false;
  bool stopped_ = false;
};

// How the session hears the game (game_notes.h): the gate listens from the
// start of each run.
extern const GameListener session_game_listener;
