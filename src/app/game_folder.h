// The window's session plays in the game's own folder, a watched replay there
// against a private copy of the record. A kept game watched headless stays in
// the current folder but plays against a copy of the game's folder's record,
// as the window's watch does.
#pragma once
#include <string>

#include "app/private_record.h"
#include "app/session.h"

class WindowGameFolder : public GameFolder {
 public:
  explicit WindowGameFolder(bool private_record) : private_record_(private_record) {}
  bool enter(std::string& error) override;
  void put_back_record() override { record_.put_back(); }

 private:
  bool private_record_;
  PrivateRecord record_;
};

class WatchedGameFolder : public GameFolder {
 public:
  bool enter(std::string& error) override;
  void put_back_record() override { record_.put_back(); }

 private:
  PrivateRecord record_;
};
