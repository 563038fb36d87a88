// Threads that take queued entries from the store one at a time and
// verify them, each replay in a process of its own.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/replay_child.h"
#include "board/store.h"

class worker_pool {
 public:
  worker_pool(entry_store& store, std::string game, int workers, replay_limits limits);
  ~worker_pool();
  worker_pool(const worker_pool&) = delete;
  worker_pool& operator=(const worker_pool&) = delete;
  // An entry was queued: a waiting worker takes it now.
  void wake();

 private:
  void work();

  entry_store& store_;
  const std::string game_;
  const replay_limits limits_;
  std::mutex lock_;
  std::condition_variable waiting_;
  bool stopping_ = false;
  long wakes_ = 0;
  std::vector<std::thread> threads_;
};
