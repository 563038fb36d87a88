// A store in front of another that answers the day's best from memory: each
// answer kept a second at most, and forgotten at once when a game of this
// process is judged (games judged by other processes show within the second).
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "board/store.h"

class top_cache final : public entry_store {
 public:
  explicit top_cache(std::unique_ptr<entry_store> inner) : inner_(std::move(inner)) {}

  long add(const std::string& name, const std::string& date, const std::string& recording) override {
    return inner_->add(name, date, recording);
  }
  std::optional<verification_job> claim() override { return inner_->claim(); }
  void finish(long id, const verdict& found) override;
  std::optional<entry> find(long id) override { return inner_->find(id); }
  std::optional<std::string> recording(long id) override { return inner_->recording(id); }
  std::vector<entry> top(const std::string& date, int limit) override;

 private:
  using clock = std::chrono::steady_clock;
  struct answer {
    clock::time_point at;
    std::vector<entry> best;
  };

  std::unique_ptr<entry_store> inner_;
  std::mutex lock_;
  std::map<std::pair<std::string, int>, answer> answers_;
};
