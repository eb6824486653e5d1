/*
 * Moves the virtual clock straight to any finite later time, without real waiting, and picks the
 * tick at which a headless run ends.
 */
#include "platform/session/headless.h"

#include <algorithm>
#include <cmath>

double VirtualClock::wait_until(double until) {
  if (std::isfinite(until) && until > wall_) wall_ = until;
  return wall_;
}

uint64_t headless_end(const KeyScript& script, std::optional<uint64_t> until) {
  const uint64_t last_key = script.keys.empty() ? 0 : script.keys.back().tick;
  uint64_t end = until.value_or(last_key + 1000);
  for (const ScriptedKey& k : script.keys)
    if (k.quit) return std::min<uint64_t>(end, k.tick);
  return end;
}
