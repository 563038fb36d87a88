/*
 * Keeps the times of each address's allowed submissions and refuses a new one when the last minute
 * already holds per_minute_ of them.
 */
#include "board/rate_limit.h"

namespace {
// Addresses kept before the quiet ones are forgotten.
constexpr std::size_t addresses_kept = 10000;
}  // namespace

// With 3 a minute, games at 0, 10 and 20 seconds pass, one at 30 is refused without being counted,
// and one at 60 passes because the first has aged out.
bool rate_limit::allow(const std::string& address, clock::time_point now) {
  const std::lock_guard hold(lock_);
  const auto cutoff = now - std::chrono::minutes(1);
  if (recent_.size() >= addresses_kept) forget_before(cutoff);
  auto& times = recent_[address];
  while (!times.empty() && times.front() <= cutoff) times.pop_front();
  if (static_cast<int>(times.size()) >= per_minute_) return false;
  times.push_back(now);
  return true;
}

// Runs with lock_ already held by allow.
void rate_limit::forget_before(clock::time_point cutoff) {
  for (auto it = recent_.begin(); it != recent_.end();)
    it = !it->second.empty() && it->second.back() > cutoff ? std::next(it) : recent_.erase(it);
}
