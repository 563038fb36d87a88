// The software rasterizer: images, the drawing state and every primitive the
// game draws with, into one 32-bit frame. Pure code, no SDL, so tests can
// check it pixel by pixel.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/raster/band_scheduler.h"
#include "platform/raster/collide.h"
#include "platform/raster/draw_call.h"
#include "platform/raster/draw_list.h"
#include "platform/raster/frame_drawing.h"
#include "platform/raster/image.h"
#include "platform/raster/weighed_light.h"

// The frame: 0x00RRGGBB pixels, row by row.
//
// Its pixels are a cache of the calls made on it. A call is drawn as it
// comes, or waits in a list for the band scheduler to have it drawn (see
// band_scheduler.h): when the pixels are next read, or behind the caller's
// back once it asks.
class raster {
 public:
  raster(int width = 640, int height = 480);
  raster(raster&& other) noexcept;
  raster& operator=(raster&& other) noexcept;
  ~raster();

  int width() const { return drawing_.canvas().geometry().width; }
  int height() const { return drawing_.canvas().geometry().height; }
  // Every call made is drawn first; the caller may then write anywhere.
  std::uint32_t* pixels() {
    finish();
    return drawing_.pixels_to_write();
  }
  // Reading, through a const frame too, draws every call made first.
  const std::uint32_t* pixels() const { return drawn().data(); }
  std::uint32_t pixel(int x, int y) const { return drawn().pixel(x, y); }

  draw_state state;
  draw_recorder* recorder = nullptr;

  void cls();
  // Draws a frame with its handle at (x, y), under the tint, opacity, blend,
  // rotation and scale in force; nearest-pixel sampling. The image must stay
  // as it is until the frame is next read.
  void draw_image(const image& img, float x, float y, int frame);
  void draw_line(float x1, float y1, float x2, float y2, bool include_end);
  void draw_rect(float x, float y, float w, float h);
  // Copies the frame's rectangle of the image's size at (x, y) into a frame
  // of the image, applying its mask. Outside the frame reads as black.
  void grab(image& img, int x, int y, int frame) const;
  // Draws a call made before (on this frame or another), as the call's own
  // function would.
  void draw(const draw_call& call);
  // Holds a picture until the calls waiting now are drawn and let go of (by
  // finish, or by the bands finish_later begins), for a caller that may let
  // go of it sooner.
  void keep_until_drawn(std::shared_ptr<const image> picture);

  // Lets the frame keep its calls for the bands, or has every call drawn as
  // it comes. split_row: two bands meeting at that row (-1: the scheduler's
  // bands of 60 rows).
  void draw_in_bands(bool on, int split_row = -1);
  // How the backend shows the frame: the scheduler draws it accordingly.
  void set_pacing(frame_pacing pacing);
  frame_pacing pacing() const { return drawing_.scheduler().pacing(); }
  const band_scheduler& scheduler() const { return drawing_.scheduler(); }
  // Whether this frame's calls wait in a list for the bands.
  bool drawing_in_bands() const { return banded_; }
  // Draws whatever calls are waiting, then lets go of them.
  void finish();
  // Starts drawing the waiting calls behind the caller's back and returns;
  // the next read of the pixels, or call of finish, waits for them. Calls
  // made meanwhile wait for the next frame.
  void finish_later();
  // How many pixels the calls since the last clear could touch, by the
  // rectangles they reach (the clear's whole frame included): as a frame
  // starts, a measure of the work the one before it took.
  std::uint64_t area_since_clear() const { return area_since_clear_; }

 private:
  const frame_canvas& drawn() const;
  draw_state state_now() const;
  // A call's place: at the end of the waiting list, or drawn at once.
  queued_call& new_call();
  // Works out where the call lands, then lets it wait or draws it.
  void settle(queued_call& q);
  // A clear starts a frame: the scheduler decides whether its calls wait.
  void start_frame();
  void follow_scheduler();

  // The pixels are a cache of the calls made: a read, through a const frame
  // too (the presenters are given one), first draws the calls that wait, so
  // the drawing is the one thing mutable. Read by the helper threads at every
  // call they draw, so kept off the cache lines the caller writes as it makes
  // calls: where two cores share no cache, each such line went back and forth
  // between them at every call.
  alignas(64) mutable frame_drawing drawing_;
  // The caller's own.
  alignas(64) bool banded_ = false;
  draw_list waiting_;
  queued_call one_call_;  // drawn as it comes
  std::uint64_t area_since_clear_ = 0;
  weighed_light_cache weighed_;
};
