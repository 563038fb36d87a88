// The helper thread drawing a frame's listed calls whole, in order, while the
// caller makes more: the caller hands them over as it lists them, the helper
// draws until told to stop and says how far it got, and the bands draw the
// rest.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "platform/raster/frame_canvas.h"
#include "platform/raster/kept_backdrop.h"
#include "platform/raster/two_threads.h"

class early_drawing {
 public:
  bool busy() const { return job_.busy(); }
  // Hands the first count calls to the helper, when one is free, to draw from
  // the first not drawn yet (before which the frame shows shown_before,
  // unless some are drawn already). The calls stay where they are until stop.
  void start(frame_canvas& canvas, const queued_call* calls, std::size_t count,
             const kept_backdrop& shown_before);
  // More calls listed, the list unmoved: the first count are the helper's.
  void publish(std::size_t count);
  // Tells the helper to stop and waits for it.
  void stop();
  // While the helper is stopped: how many of the listed calls are drawn, and
  // the backdrop the frame shows after them.
  std::size_t drawn() const { return drawn_; }
  const kept_backdrop& shown() const { return shown_; }
  // The listed calls are drawn up to count by someone else (0: the list is
  // let go of).
  void drawn_up_to(std::size_t count, const kept_backdrop& shown) {
    drawn_ = count;
    shown_ = shown;
  }

 private:
  void draw(frame_canvas& canvas);
  // Caught up with the calls handed over: spins a little, then sleeps.
  void wait_for_more(std::size_t count, int& idle);

  shared_parts job_;  // busy while handed to the helper
  std::mutex lock_;
  std::condition_variable woken_;
  // Each on a cache line of its own: the caller writes one as the other
  // thread reads another.
  alignas(64) std::atomic<std::size_t> published_{0};  // calls the helper may draw
  alignas(64) std::atomic<bool> stop_{false};
  alignas(64) std::atomic<bool> sleeping_{false};
  std::atomic<std::size_t> wake_at_{0};  // a sleeping helper wants this many calls handed over
  // Set by the caller before the helper starts and by the helper before it
  // stops: the listed calls, how many of them are drawn, and the backdrop the
  // frame shows after them.
  const queued_call* calls_ = nullptr;
  std::size_t drawn_ = 0;
  kept_backdrop shown_;
};
