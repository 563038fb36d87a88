#include "platform/raster/two_threads.h"

#include <algorithm>
#include <array>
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
  explicit helper_thread(int slot) : slot_(slot), thread_([this] { serve(); }) {}

  // False when the helper is busy with another caller's parts.
  bool hand(shared_parts& job) {
    std::lock_guard lock(mutex_);
    if (job_) return false;
    job_ = &job;
    hand_of(job).handed = true;
    hand_of(job).taken = false;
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
    shared_parts::handover& hand = hand_of(job);
    if (!hand.handed) return false;
    if (!hand.taken) {
      job_ = nullptr;
      has_job_.store(false, std::memory_order_relaxed);
      hand.handed = false;
      return false;
    }
    return true;
  }

  void wait_until_done(shared_parts& job) {
    shared_parts::handover& hand = hand_of(job);
    spin_until(std::chrono::microseconds(50), [&] { return !hand.handed.load(std::memory_order_acquire); });
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return !hand.handed; });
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
      wake_.wait(lock, [this] { return job_ != nullptr && !hand_of(*job_).taken; });
      has_job_.store(false, std::memory_order_relaxed);
      shared_parts& job = *job_;
      hand_of(job).taken = true;
      lock.unlock();
      job.run_parts();
      lock.lock();
      hand_of(job).handed = false;
      job_ = nullptr;
      done_.notify_all();
    }
  }

  shared_parts::handover& hand_of(shared_parts& job) const {
    return job.hands_[static_cast<std::size_t>(slot_)];
  }

  const int slot_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  shared_parts* job_ = nullptr;
  std::atomic<bool> has_job_{false};  // job_ is set and not taken yet
  std::thread thread_;
};

namespace {
struct helper_pool {
  std::array<helper_thread*, shared_parts::most_helpers> threads{};
  int count = 0;
};

const helper_pool& the_helpers() {
  // Asked once: the count of processors is read from a file each time.
  // Never destroyed, so frames finished during the program's exit still have them.
  static const helper_pool* const pool = [] {
    auto* p = new helper_pool;
    const int processors = threads_available ? static_cast<int>(std::thread::hardware_concurrency()) : 0;
    p->count = std::clamp(processors - 1, 0, static_cast<int>(p->threads.size()));
    for (int i = 0; i < p->count; ++i) p->threads[static_cast<std::size_t>(i)] = new helper_thread(i);
    return p;
  }();
  return *pool;
}
}  // namespace

int shared_parts::helpers() { return the_helpers().count; }

int shared_parts::hand_to_free_helpers(int most) {
  const helper_pool& pool = the_helpers();
  int handed = 0;
  for (int i = 0; i < pool.count && handed < std::min(count_, most); ++i)
    if (pool.threads[static_cast<std::size_t>(i)]->hand(*this)) ++handed;
  return handed;
}

void shared_parts::run_parts() {
  for (int k = next_.fetch_add(1); k < count_; k = next_.fetch_add(1)) {
    part_(k);
    finished_.fetch_add(1, std::memory_order_release);
  }
}

void shared_parts::start(int count, std::function<void(int)> part, int most) {
  finish();
  if (count <= 0) return;
  part_ = std::move(part);
  next_.store(0);
  finished_.store(0);
  count_ = count;
  hand_to_free_helpers(most);
}

bool shared_parts::try_start(int count, std::function<void(int)> part) {
  finish();
  if (count <= 0) return false;
  part_ = std::move(part);
  next_.store(0);
  finished_.store(0);
  count_ = count;
  if (hand_to_free_helpers(most_helpers) > 0) return true;
  count_ = 0;
  part_ = nullptr;
  return false;
}

void shared_parts::finish() {
  if (count_ == 0) return;
  run_parts();
  const helper_pool& pool = the_helpers();
  // Every helper that has not begun is let go before waiting for those that
  // have. One never handed the parts, or done with them, needs no lock: only
  // this caller hands them over.
  std::array<bool, most_helpers> begun{};
  for (int i = 0; i < pool.count; ++i)
    begun[static_cast<std::size_t>(i)] =
        hands_[static_cast<std::size_t>(i)].handed.load(std::memory_order_acquire) &&
        pool.threads[static_cast<std::size_t>(i)]->take_back_unless_begun(*this);
  for (int i = 0; i < pool.count; ++i)
    if (begun[static_cast<std::size_t>(i)]) pool.threads[static_cast<std::size_t>(i)]->wait_until_done(*this);
  count_ = 0;
  part_ = nullptr;
}
