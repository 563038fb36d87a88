#include "platform/audio/decoder_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct done_jobs {
  std::mutex mutex;
  std::vector<int> order;
  std::vector<std::thread::id> threads;

  void add(int job) {
    std::lock_guard lock(mutex);
    order.push_back(job);
    threads.push_back(std::this_thread::get_id());
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return order.size();
  }
  void wait_for(std::size_t jobs) {
    for (int wait = 0; wait < 1000 && count() < jobs; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
};

// Jobs run in the order given, all on one thread that is not the caller's,
// and a job given while the thread waits for work wakes it.
TEST(DecoderThread, runs_its_jobs_in_order_on_one_thread_of_its_own) {
  // Never destroyed, as the thread serves for the rest of the run.
  static decoder_thread& thread = *new decoder_thread;
  static done_jobs& done = *new done_jobs;
  for (int job = 0; job < 50; ++job) thread.add([job] { done.add(job); });
  done.wait_for(50);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // waiting for work now
  thread.add([] { done.add(50); });
  done.wait_for(51);

  std::lock_guard lock(done.mutex);
  ASSERT_EQ(done.order.size(), 51u);
  for (int job = 0; job <= 50; ++job) EXPECT_EQ(done.order[static_cast<std::size_t>(job)], job);
  for (const std::thread::id id : done.threads) {
    EXPECT_EQ(id, done.threads.front());
    EXPECT_NE(id, std::this_thread::get_id());
  }
}

}  // namespace
