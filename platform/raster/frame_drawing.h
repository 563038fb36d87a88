// The drawing of a frame's calls into its pixels: each call as it comes, or
// from a list, drawn whole by the early helper as the calls come and in bands
// when the pixels are read, or behind the caller's back once it asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/raster/band_scheduler.h"
#include "platform/raster/draw_list.h"
#include "platform/raster/early_drawing.h"
#include "platform/raster/frame_canvas.h"
#include "platform/raster/kept_backdrop.h"

class frame_drawing {
 public:
  frame_drawing(int width, int height);
  // Takes over the other's pixels and policy; neither may be drawing.
  frame_drawing& operator=(frame_drawing&& other) noexcept;

  const frame_canvas& canvas() const { return canvas_; }
  band_scheduler& scheduler() { return bands_; }
  const band_scheduler& scheduler() const { return bands_; }

  // Draws the call at once. A clear waits for the call after it, as in a
  // list: a backdrop after it is drawn with it in one pass, and only where
  // calls have drawn since the same backdrop was last drawn.
  void draw_as_it_comes(const queued_call& q);
  // The list is about to move (its next call outgrows it): the helper
  // drawing from it stops first.
  void before_adding_to(const draw_list& list) {
    if (early_->busy() && list.full()) early_->stop();
  }
  // A call joined the list: the early helper draws it soon. Handed over a
  // few at a time: each handing moves a cache line between the threads.
  void listed(const draw_list& list) {
    if (!early_->busy()) start_early(list);
    else if (list.size() % 8 == 0) early_->publish(list.size());
  }
  // Draws whatever the pixels lack: the frame begun behind the caller's
  // back, then every listed call not drawn yet, in bands. The list stays as
  // it is, known to be drawn.
  void bring_up_to_date(const draw_list& list, std::uint64_t area);
  // The same, then lets go of the list.
  void finish(draw_list& list, std::uint64_t area);
  // Starts drawing the listed calls behind the caller's back, taking them
  // over: the list is left empty for the next frame's calls.
  void finish_later(draw_list& list, std::uint64_t area);
  // For pixels written by hand: the next backdrop is drawn whole.
  std::uint32_t* pixels_to_write() {
    shown_ = kept_backdrop{};
    return canvas_.data();
  }

 private:
  void start_early(const draw_list& list);
  void draw_waiting_clear();

  frame_canvas canvas_;
  band_scheduler bands_;
  std::unique_ptr<early_drawing> early_;
  bool clear_waiting_ = false;  // a clear drawn as it came waits for the call after it
  // The backdrop the frame shows wherever no call has drawn since, after
  // every call handed to drawing.
  kept_backdrop shown_;
};
