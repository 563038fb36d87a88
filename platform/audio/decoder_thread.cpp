/*
 * Runs queued jobs one after another on a single detached thread, which the first add starts.
 */
#include "platform/audio/decoder_thread.h"

#include <thread>
#include <utility>

void decoder_thread::add(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    if (!started_) std::thread([this] { serve(); }).detach();
    started_ = true;
  }
  wake_.notify_one();
}

void decoder_thread::serve() {
  for (;;) {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !jobs_.empty(); });
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked before the job runs, so add need not wait for it.
    lock.unlock();
    job();
  }
}
