// At most so many submissions from one address in a sliding minute.
#pragma once

#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <string>

class rate_limit {
 public:
  using clock = std::chrono::steady_clock;
  explicit rate_limit(int per_minute) : per_minute_(per_minute) {}
  // Whether address may submit at now; a submission allowed is counted.
  bool allow(const std::string& address, clock::time_point now = clock::now());

 private:
  void forget_before(clock::time_point cutoff);

  const int per_minute_;
  std::mutex lock_;
  std::map<std::string, std::deque<clock::time_point>> recent_;
};
