// A window replay plays against a private copy of the record as it stood when
// the replay started, so watching a game never changes the player's own. Only
// the record moves: screenshots and the help file stay in the game's folder.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

class PrivateRecord {
 public:
  PrivateRecord() = default;
  PrivateRecord(const PrivateRecord&) = delete;
  PrivateRecord& operator=(const PrivateRecord&) = delete;
  ~PrivateRecord();

  // Copies the record at `from` (the current folder's by default), if there
  // is one. False, with a one-line reason, when no private copy can be made.
  bool make(std::string& error, const std::filesystem::path& from = "flumb.yah");
  // The copy as it was made: a replay that starts over finds the record it started with.
  void put_back() const;

 private:
  std::filesystem::path folder_, copy_;
  std::optional<std::string> original_;
};
