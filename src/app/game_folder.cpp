#include "app/game_folder.h"

#include "platform/game_directory.h"
#include "platform/session/kept_games.h"

bool WindowGameFolder::enter(std::string& error) {
  enter_game_directory();
  return !private_record_ || record_.make(error);
}

KeptGamesUpkeep WindowGameFolder::kept_games_upkeep() const {
  return kept_games_folder_upkeep();
}
