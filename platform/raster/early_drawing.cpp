#include "platform/raster/early_drawing.h"

#include <chrono>

void early_drawing::start(frame_canvas& canvas, const queued_call* calls, std::size_t count,
                          const kept_backdrop& shown_before) {
  if (drawn_ == 0) shown_ = shown_before;
  calls_ = calls;
  published_.store(count, std::memory_order_release);
  stop_.store(false);
  job_.try_start(1, [this, &canvas](int) { draw(canvas); });
}

void early_drawing::publish(std::size_t count) {
  published_.store(count, std::memory_order_release);
  if (sleeping_.load(std::memory_order_relaxed) && count >= wake_at_.load(std::memory_order_relaxed)) {
    const std::lock_guard hold(lock_);
    woken_.notify_one();
  }
}

void early_drawing::stop() {
  if (!job_.busy()) return;
  {
    const std::lock_guard hold(lock_);
    stop_.store(true);
  }
  woken_.notify_one();
  job_.finish();
}

void early_drawing::draw(frame_canvas& canvas) {
  std::size_t i = drawn_;
  kept_backdrop shown = shown_;
  const int height = canvas.geometry().height;
  int idle = 0;
  std::size_t count = 0;
  while (!stop_.load(std::memory_order_acquire)) {
    if (i + 1 >= count) count = published_.load(std::memory_order_acquire);
    // A clear waits for the call after it, which may make it a backdrop's.
    if (i < count && (i + 1 < count || calls_[i].call.what != draw_call::clear)) {
      i += canvas.draw_at(calls_, count, i, shown, 0, height);
      idle = 0;
      continue;
    }
    wait_for_more(count, idle);
  }
  drawn_ = i;
  shown_ = shown;
}

void early_drawing::wait_for_more(std::size_t count, int& idle) {
  // Spin a little (the next call is usually moments away), then sleep until
  // a good many more are handed over: waking for every few small calls cost
  // more than drawing them.
  if (++idle < 256) {
    spin_pause();
    return;
  }
  std::unique_lock hold(lock_);
  wake_at_.store(count + 64);
  sleeping_.store(true);
  // A call published just as the helper fell asleep wakes it at the latest
  // when the time is up; the caller's stop always wakes it.
  woken_.wait_for(hold, std::chrono::milliseconds(1),
                  [&] { return stop_.load() || published_.load() >= count + 64; });
  sleeping_.store(false);
  idle = 0;
}
