/*
 * Runs a fixed set of threads that claim, judge and finish entries without holding the lock, and
 * sleep when a claim comes back empty or throws. The lock guards only the stop flag and the wake
 * count.
 */
#include "board/worker_pool.h"

#include <chrono>
#include <cstdio>
#include <exception>

#include "board/verify.h"

worker_pool::worker_pool(entry_store& store, std::string game, int workers, replay_limits limits)
    : store_(store), game_(std::move(game)), limits_(limits) {
  for (int i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

worker_pool::~worker_pool() {
  {
    const std::lock_guard hold(lock_);
    stopping_ = true;
  }
  waiting_.notify_all();
  for (auto& thread : threads_) thread.join();
}

void worker_pool::wake() {
  {
    const std::lock_guard hold(lock_);
    ++wakes_;
  }
  waiting_.notify_one();
}

void worker_pool::work() {
  long seen = 0;
  for (;;) {
    {
      std::unique_lock hold(lock_);
      if (stopping_) return;
      // Noted before the claim, so a wake arriving between an empty claim and the wait changes the
      // count and ends the wait at once.
      seen = wakes_;
    }
    try {
      if (const auto job = store_.claim()) {
        store_.finish(job->id, verify_entry(game_, *job, limits_));
        continue;
      }
    } catch (const std::exception& e) {
      std::fprintf(stderr, "glyphfall-board: %s\n", e.what());
    }
    // Nothing waits: sleep until an entry comes, or a while (another process may queue some).
    std::unique_lock hold(lock_);
    waiting_.wait_for(hold, std::chrono::seconds(1), [&] { return stopping_ || wakes_ != seen; });
  }
}
