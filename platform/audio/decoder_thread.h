// Work handed to a thread of its own and done there in the order given: the
// rest of the short sounds, where the backend asks for it (decoding every
// effect at once would hold up the window's first frame by some 30 ms, and
// until a frame is written it plays as silence).
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class decoder_thread {
 public:
  // The thread starts with the first job and serves for the rest of the run,
  // so the object must never be destroyed.
  void add(std::function<void()> job);

 private:
  void serve();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool started_ = false;
};
