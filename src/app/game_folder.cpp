#include "app/game_folder.h"

#include "platform/game_directory.h"

bool WindowGameFolder::enter(std::string& error) {
  enter_game_directory();
  return !private_record_ || record_.make(error);
}

bool WatchedGameFolder::enter(std::string& error) {
  namespace fs = std::filesystem;
  std::error_code e;
  // The folder the window would play in: this one when it holds the game.
  fs::path record = "flumb.yah";
  if (!fs::is_regular_file("flumb.spr", e))
    if (const std::optional<fs::path> own = user_data_directory()) record = *own / "flumb.yah";
  return record_.make(error, record);
}
