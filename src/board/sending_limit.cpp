#include "board/sending_limit.h"

namespace {
// Addresses counted at once before the minutes gone by are swept away.
constexpr size_t sweep_at = 65536;
}  // namespace

bool SendingLimit::allow(const std::string& address, std::chrono::steady_clock::time_point now) {
  if (per_minute_ <= 0) return true;
  const auto minute = std::chrono::minutes(1);
  const std::lock_guard hold(mutex_);
  if (counts_.size() >= sweep_at)
    std::erase_if(counts_, [&](const auto& entry) { return now - entry.second.since >= minute; });
  Count& count = counts_[address];
  if (count.sendings == 0 || now - count.since >= minute) count = Count{now, 0};
  if (count.sendings >= per_minute_) return false;
  ++count.sendings;
  return true;
}
