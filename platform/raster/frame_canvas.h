// A frame's pixels and what is known of them, drawn into call by call over
// any band of rows: by the caller, the early helper or the band threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/raster/draw_list.h"
#include "platform/raster/frame_geometry.h"
#include "platform/raster/kept_backdrop.h"
#include "platform/raster/pixel_kernels.h"

// A frame's pixels, black to begin with. They come zeroed from the system,
// their pages given in one go, not written over with zeros page by page
// (touching a new page costs far more than writing its bytes).
class black_pixels {
 public:
  explicit black_pixels(std::size_t count);
  std::uint32_t* data() const { return data_.get(); }
  std::uint32_t& operator[](std::size_t i) const { return data_[i]; }

 private:
  struct release {
    void operator()(std::uint32_t* p) const;
  };
  std::unique_ptr<std::uint32_t[], release> data_;
};

class frame_canvas {
 public:
  frame_canvas(int width, int height);

  const frame_geometry& geometry() const { return geometry_; }
  std::uint32_t* data() const { return pixels_.data(); }
  std::uint32_t pixel(int x, int y) const { return pixels_[y * geometry_.width + x]; }

  // Draws the call over rows row_begin..row_end-1.
  void draw(const queued_call& q, int row_begin, int row_end) {
    draw_pixels(target(), q, row_begin, row_end);
    drawn_over_.mark(q, row_begin, row_end);
  }
  // A clear and the backdrop picture after it, over the rows: only where
  // calls drew since when the frame shows the same backdrop already.
  void draw_backdrop(const draw_call& picture, bool shown_before, int row_begin, int row_end) {
    draw_backdrop_pixels(target(), picture, shown_before, row_begin, row_end);
  }
  // Draws calls[i] over the rows, with the backdrop picture after it when it
  // starts one (shown is the backdrop the frame shows, kept up to date);
  // gives how many calls that took.
  std::size_t draw_at(const queued_call* calls, std::size_t count, std::size_t i, kept_backdrop& shown,
                      int row_begin, int row_end);
  // Draws the calls listed for a band (indices into calls, in order) over its rows.
  void draw_band(const queued_call* calls, std::size_t count, const std::vector<std::uint32_t>& in_band,
                 kept_backdrop shown, int row_begin, int row_end);
  // Every pixel black at once.
  void clear();

 private:
  frame_target target() {
    return {pixels_.data(), geometry_.width, drawn_over_.rows(), geometry_.block_shift};
  }

  // Read by the helper threads at every call they draw; the caller writes
  // none of them as it makes calls.
  frame_geometry geometry_;
  black_pixels pixels_;
  drawn_over_rows drawn_over_;
};
