// The backdrop a frame keeps. A frame starts with a clear and a masked
// picture neither turned nor scaled (its backdrop), drawn as one; wherever no
// call has drawn since, the frame still shows that picture, so the next frame
// with the same backdrop draws it again only over the blocks of columns calls
// drew in. A cache of the frame's pixels: what it knows they show.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/raster/draw_list.h"

// Which backdrop the frame shows.
struct kept_backdrop {
  const image* img = nullptr;  // none: the frame shows no known backdrop
  std::uint64_t serial = 0;
  int frame = 0;
  float x = 0, y = 0;
  int r = 0, g = 0, b = 0;
  bool operator==(const kept_backdrop&) const = default;
};

// A picture neither turned nor scaled, masked: after a clear, a backdrop.
inline bool masks_unmoved(const queued_call& picture) {
  if (!picture.shifted) return false;
  const int blend = picture.call.st.blend;
  return blend != 3 && blend != 4;  // every other mode masks
}

inline bool starts_backdrop(const queued_call* calls, std::size_t count, std::size_t i) {
  return calls[i].call.what == draw_call::clear && i + 1 < count && masks_unmoved(calls[i + 1]);
}

inline kept_backdrop backdrop_of(const queued_call& picture) {
  const draw_call& c = picture.call;
  return {c.img, picture.serial, c.frame, c.x, c.y, c.st.r, c.st.g, c.st.b};
}

// For each row, the blocks of columns calls have drawn in since the backdrop
// was last drawn there (every block, to begin with).
class drawn_over_rows {
 public:
  explicit drawn_over_rows(int height)
      : blocks_(static_cast<std::size_t>(std::max(height, 0)), ~std::uint64_t{0}) {}
  // Marks the call's blocks over its rows within row_begin..row_end-1 (a
  // turned or scaled picture has none: it is marked row by row as drawn).
  void mark(const queued_call& q, int row_begin, int row_end) {
    if (q.blocks != 0)
      for (int py = std::max(q.top, row_begin); py < std::min(q.bottom, row_end); ++py)
        blocks_[static_cast<std::size_t>(py)] |= q.blocks;
  }
  std::uint64_t* rows() { return blocks_.data(); }

 private:
  std::vector<std::uint64_t> blocks_;
};
