/*
 * Answers repeated requests for a day's best from memory, keyed by date and limit, and leaves the
 * lock free while the inner store is asked.
 */
#include "board/top_cache.h"

namespace {
constexpr auto kept_for = std::chrono::seconds(1);
constexpr std::size_t answers_kept = 1000;
}  // namespace

void top_cache::finish(long id, const verdict& found) {
  inner_->finish(id, found);
  const std::lock_guard hold(lock_);
  answers_.clear();
}

std::vector<entry> top_cache::top(const std::string& date, int limit) {
  const auto key = std::make_pair(date, limit);
  {
    const std::lock_guard hold(lock_);
    const auto it = answers_.find(key);
    if (it != answers_.end() && clock::now() - it->second.at < kept_for) return it->second.best;
  }
  auto best = inner_->top(date, limit);
  const std::lock_guard hold(lock_);
  // A full map is emptied whole, so it never holds more than 1000 answers.
  if (answers_.size() >= answers_kept) answers_.clear();
  answers_[key] = answer{clock::now(), best};
  return best;
}
