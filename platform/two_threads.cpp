#include "platform/two_threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

class helper_thread {
 public:
  helper_thread() : thread_([this] { serve(); }) {}

  // When the helper has not started its piece by the time the caller's own
  // is done (a busy machine may keep it waiting for a core), the caller takes
  // it back and runs it too, so two pieces never take longer than one after
  // the other.
  void run(const std::function<void()>& work, const std::function<void()>& own) {
    std::lock_guard turn(turn_);
    {
      std::lock_guard lock(mutex_);
      work_ = &work;
      taken_ = false;
    }
    wake_.notify_one();
    own();
    std::unique_lock lock(mutex_);
    if (!taken_) {
      work_ = nullptr;
      lock.unlock();
      work();
      return;
    }
    done_.wait(lock, [this] { return work_ == nullptr; });
  }

 private:
  void serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return work_ != nullptr && !taken_; });
      taken_ = true;
      const std::function<void()>& work = *work_;
      lock.unlock();
      work();
      lock.lock();
      work_ = nullptr;
      done_.notify_one();
    }
  }

  std::mutex turn_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void()>* work_ = nullptr;
  bool taken_ = false;  // the helper has started on work_
  std::thread thread_;
};

}  // namespace

// A browser build without threads runs both pieces in turn.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threads_available = false;
#else
constexpr bool threads_available = true;
#endif

void run_side_by_side(const std::function<void()>& first, const std::function<void()>& second) {
  if (!threads_available || std::thread::hardware_concurrency() < 2) {
    first();
    second();
    return;
  }
  // Never destroyed, so frames finished during the program's exit still have it.
  static helper_thread& helper = *new helper_thread;
  helper.run(first, second);
}
