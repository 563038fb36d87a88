// The calls made on a frame and waiting to be drawn, each with where it
// lands worked out once for every band that draws it.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/raster/draw_call.h"
#include "platform/raster/frame_geometry.h"
#include "platform/raster/placement.h"

// A call as it waits: a picture keeps where it lands.
struct queued_call {
  draw_call call;
  bool shifted = false;  // neither turned nor scaled
  placement where;
  int top = 0, bottom = 0;   // the rows it may touch: top .. bottom - 1
  std::uint64_t blocks = 0;  // the column blocks it may touch, one bit each (0: marked as drawn)
  std::uint64_t serial = 0;  // the picture's, when the call was made
  const std::uint32_t* weighed = nullptr;  // white light at full opacity: the picture weighed by its alpha
};

// Works out where the call lands: the rows and blocks of columns it may
// touch, and where a turned or scaled picture's pixels go. False for a
// picture that lands nowhere.
bool place_call(queued_call& q, frame_geometry frame);

// How many pixels the call could touch, by the rectangle it reaches.
inline std::uint64_t area_of(const queued_call& q, const frame_geometry& frame) {
  if (q.top >= q.bottom) return 0;
  // A turned or scaled picture marks no blocks: its placement gives its columns.
  const int columns = q.blocks != 0 ? std::min(frame.width, std::popcount(q.blocks) << frame.block_shift)
                                    : std::min(q.where.x_hi, frame.width - 1) - std::max(q.where.x_lo, 0) + 1;
  return static_cast<std::uint64_t>(q.bottom - q.top) * static_cast<std::uint64_t>(std::max(columns, 0));
}

class draw_list {
 public:
  queued_call& add() { return calls_.emplace_back(); }
  void drop_last() { calls_.pop_back(); }
  // The next call added moves the calls (a thread reading them stops first).
  bool full() const { return calls_.size() == calls_.capacity(); }
  bool empty() const { return calls_.empty(); }
  std::size_t size() const { return calls_.size(); }
  const queued_call* data() const { return calls_.data(); }
  const queued_call& operator[](std::size_t i) const { return calls_[i]; }
  // Holds a picture for as long as the calls are kept.
  void keep(std::shared_ptr<const image> picture) { kept_.push_back(std::move(picture)); }
  void clear() {
    calls_.clear();
    kept_.clear();
  }
  void swap(draw_list& other) noexcept {
    calls_.swap(other.calls_);
    kept_.swap(other.kept_);
  }

 private:
  std::vector<queued_call> calls_;
  std::vector<std::shared_ptr<const image>> kept_;
};
