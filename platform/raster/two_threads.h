// Work in numbered parts shared between the caller and the helper threads kept
// for the purpose (one for each processor but the caller's, at most three):
// the helpers start on the parts at once, and the caller joins in when it
// needs the result, taking whatever parts are left. With a single core, or
// while no helper can get a core in time, the caller runs them all.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <thread>
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
#include <emmintrin.h>
#endif

// One turn of a loop that waits on another thread without sleeping.
inline void spin_pause() {
#if defined(__SSE2__) && !defined(__EMSCRIPTEN__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

class shared_parts {
 public:
  shared_parts() = default;
  shared_parts(const shared_parts&) = delete;
  shared_parts& operator=(const shared_parts&) = delete;
  ~shared_parts() { finish(); }

  // Hands part(0) .. part(count - 1) to the free helpers (no more of them
  // than there are parts, nor than most) and returns at once. The parts may
  // run in any order and at the same time. Finishes any parts started before.
  void start(int count, std::function<void(int)> part, int most = most_helpers);
  // The same, but only when a helper can begin on them now: false (and
  // nothing started) when there is no helper or every one is busy.
  bool try_start(int count, std::function<void(int)> part);
  // Every part started has run (nothing to wait for but the helper's leaving).
  bool done() const { return finished_.load(std::memory_order_acquire) >= count_; }
  // Runs the parts nobody has started, then waits for the rest.
  void finish();
  bool busy() const { return count_ > 0; }
  // The helper threads there are: none on a single processor.
  static int helpers();
  static constexpr int most_helpers = 3;

 private:
  friend class helper_thread;
  void run_parts();
  int hand_to_free_helpers(int most);

  std::function<void(int)> part_;
  int count_ = 0;
  std::atomic<int> next_{0};
  std::atomic<int> finished_{0};
  // One for each helper, guarded by that helper's lock: handed over, and
  // whether the helper has begun on it.
  // (handed may be looked at without the lock, to wait without sleeping.)
  struct handover {
    std::atomic<bool> handed{false};
    bool taken = false;
  };
  std::array<handover, most_helpers> hands_;
};
