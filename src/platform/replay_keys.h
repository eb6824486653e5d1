// The keys that steer a replay while its script drives the game: the game gets
// its keys from the script only, so these reach the gate instead.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"

enum class ReplayControl { pause, step, faster, slower, back, forward, to_start };

// What a keystroke does to a replay; nothing for the other keys.
std::optional<ReplayControl> replay_control_of(Keystroke key);

// The replay keys as the help lists them: the keys (at most 11 characters),
// and what they do (at most 18), so that a line fits the window's help box.
struct ReplayKeyHelp {
  std::string keys;
  std::string what;
};
const std::vector<ReplayKeyHelp>& replay_key_help();
