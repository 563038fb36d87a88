// Where calls land on the frame, in whole pixels and in blocks of columns:
// worked out the same way when a call is listed and when it is drawn.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/raster/image.h"

// Drawing coordinates round half up to whole pixels; kept within a range
// where the pixel walks stay in int.
inline int round_to_pixel(float v) {
  return static_cast<int>(std::clamp(std::floor(static_cast<double>(v) + 0.5), -1e6, 1e6));
}

// The blocks of 1 << shift columns holding columns x0..x1 (inclusive, x0 <=
// x1, both on the frame), one bit each.
inline std::uint64_t column_blocks(int x0, int x1, int shift) {
  const int first = x0 >> shift, last = x1 >> shift;
  const std::uint64_t up_to_last = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
  return up_to_last & ~((std::uint64_t{1} << first) - 1);
}

// A frame's size, its columns split into at most 64 blocks.
struct frame_geometry {
  int width = 0, height = 0;
  int block_shift = 0;  // a block is 1 << block_shift columns

  frame_geometry(int w, int h) : width(w), height(h) {
    while (((std::max(w, 1) - 1) >> block_shift) >= 64) ++block_shift;
  }
  // The blocks holding columns x0..x1-1, clamped to the frame.
  std::uint64_t blocks_between(int x0, int x1) const {
    x0 = std::clamp(x0, 0, width);
    x1 = std::clamp(x1, 0, width);
    return x0 < x1 ? column_blocks(x0, x1 - 1, block_shift) : 0;
  }
};

// Unrotated, unscaled: the frame lands shifted by whole pixels, over the
// screen's columns x0..x1-1 and rows y0..y1-1 (none when empty).
struct shifted_span {
  int shift_x, shift_y;  // screen pixel (px, py) samples local (px + shift_x, py + shift_y)
  int x0, x1, y0, y1;
  shifted_span(int dst_w, int row_begin, int row_end, const image& img, float x, float y) {
    const auto shift = [](float handle, float pos) {
      const double s = std::floor(static_cast<double>(handle) + 0.5 - static_cast<double>(pos));
      return static_cast<int>(std::clamp(s, -1e9, 1e9));
    };
    shift_x = shift(img.handle_x, x);
    shift_y = shift(img.handle_y, y);
    x0 = std::max(0, -shift_x);
    x1 = std::min(dst_w, img.width - shift_x);
    y0 = std::max(row_begin, -shift_y);
    y1 = std::min(row_end, img.height - shift_y);
  }
  bool covers(int py) const { return x0 < x1 && py >= y0 && py < y1; }
  const std::uint32_t* source(const image& img, int frame, int py) const {
    return img.pixels(frame) + (py + shift_y) * img.width + (x0 + shift_x);
  }
};
