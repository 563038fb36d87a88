#include "platform/two_threads.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A browser build without threads runs every part on the caller.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threads_available = false;
#else
constexpr bool threads_available = true;
#endif

namespace {
// Waking a sleeping thread costs tens of microseconds on a virtual machine,
// and work is often handed over, or done, moments later: a thread that is
// about to sleep spins a little first (the caller waiting for the helper's
// last part longer than the helper waiting for its next job, which mostly
// comes a frame later).
template <class Ready>
void spin_until(std::chrono::microseconds spin, Ready&& ready) {
  const auto until = std::chrono::steady_clock::now() + spin;
  for (int turn = 1; !ready(); ++turn) {
    spin_pause();
    if (turn % 64 == 0 && std::chrono::steady_clock::now() > until) return;
  }
}
}  // namespace

class helper_thread {
 public:
  helper_thread() : thread_([this] { serve(); }) {}

  // False when the helper is busy with another caller's parts.
  bool hand(shared_parts& job) {
    std::lock_guard lock(mutex_);
    if (job_) return false;
    job_ = &job;
    job.handed_ = true;
    job.taken_ = false;
    has_job_.store(true, std::memory_order_release);
    wake_.notify_one();
    return true;
  }

  // Called once the caller has run every part left. When the helper has not
  // begun by then (a busy machine may keep it waiting for a core), the job is
  // taken back, so the parts never take longer than running them all on the
  // caller. True when the helper has begun: the caller waits for it.
  bool take_back_unless_begun(shared_parts& job) {
    std::lock_guard lock(mutex_);
    if (!job.handed_) return false;
    if (!job.taken_) {
      job_ = nullptr;
      has_job_.store(false, std::memory_order_relaxed);
      job.handed_ = false;
      return false;
    }
    return true;
  }

  void wait_until_done(shared_parts& job) {
    spin_until(std::chrono::microseconds(50), [&] { return !job.handed_.load(std::memory_order_acquire); });
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !job.handed_; });
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!has_job_.load(std::memory_order_relaxed)) {
        lock.unlock();
        spin_until(std::chrono::microseconds(20),
                   [this] { return has_job_.load(std::memory_order_acquire); });
        lock.lock();
      }
      wake_.wait(lock, [this] { return job_ != nullptr && !job_->taken_; });
      has_job_.store(false, std::memory_order_relaxed);
      shared_parts& job = *job_;
      job.taken_ = true;
      lock.unlock();
      job.run_parts();
      lock.lock();
      job.handed_ = false;
      job_ = nullptr;
      done_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  shared_parts* job_ = nullptr;
  std::atomic<bool> has_job_{false};  // job_ is set and not taken yet
  std::thread thread_;
};

namespace {
helper_thread* the_helper() {
  // Asked once: the count of processors is read from a file each time.
  // Never destroyed, so frames finished during the program's exit still have it.
  static helper_thread* const helper =
      threads_available && std::thread::hardware_concurrency() >= 2 ? new helper_thread : nullptr;
  return helper;
}
}  // namespace

void shared_parts::run_parts() {
  for (int k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) {
    part_(k);
    finished_.fetch_add(1, std::memory_order_release);
  }
}

void shared_parts::start(int count, std::function<void(int)> part) {
  finish();
  if (count <= 0) return;
  part_ = std::move(part);
  next_.store(0);
  finished_.store(0);
  count_ = count;
  if (helper_thread* helper = the_helper()) helper->hand(*this);
}

bool shared_parts::try_start(int count, std::function<void(int)> part) {
  finish();
  helper_thread* helper = the_helper();
  if (!helper || count <= 0) return false;
  part_ = std::move(part);
  next_.store(0);
  finished_.store(0);
  count_ = count;
  if (helper->hand(*this)) return true;
  count_ = 0;
  part_ = nullptr;
  return false;
}

void shared_parts::finish() {
  if (count_ == 0) return;
  run_parts();
  helper_thread* helper = the_helper();
  if (helper && helper->take_back_unless_begun(*this)) helper->wait_until_done(*this);
  count_ = 0;
  part_ = nullptr;
}
