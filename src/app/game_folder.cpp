/*
 * Enters the game folder, then makes the private record if asked.
 */
#include "app/game_folder.h"

#include "platform/game_directory.h"

bool WindowGameFolder::enter(std::string& error) {
  enter_game_directory();
  return !private_record_ || record_.make(error);
}
