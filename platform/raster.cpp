/*
 * Paints images, lines and rectangles into a pixel buffer held in memory, and copies pixels back
 * out of it into an image. Each drawing call reads the state as it stands, and with_blend hands it
 * the matching pixel operation, so a change of state affects later calls only. An image neither
 * turned nor scaled is copied row by row at a whole-pixel offset; any other is placed first and
 * then sampled by stepping through its source along each row.
 */
#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/pixel_ops.h"
#include "platform/placement.h"

namespace {

using pixel_ops::rgb_bits;
constexpr std::uint32_t opaque = 0xFF000000;

// Drawing coordinates round half up to whole pixels; kept within a range
// where the pixel walks stay in int.
int round_to_pixel(float v) {
  // The sum is taken in double and clamped before the cast, as converting an out-of-range value to
  // int is undefined. 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int>(std::clamp(std::floor(static_cast<double>(v) + 0.5), -1e6, 1e6));
}

// Unrotated, unscaled: the frame lands shifted by whole pixels.
template <class Op>
void copy_shifted(std::uint32_t* dst, int dst_w, int dst_h, const image& img, int frame, float x, float y,
                  const Op& op) {
  // Screen pixel (px, py) samples local pixel (px + shift_x, py + shift_y).
  const auto shift = [](float handle, float pos) {
    // This samples at pixel centres, so a position halfway between pixels goes to the lower one:
    // handle 0 at 2.5 gives floor(-2.0) = -2, and column 0 lands on pixel 2, where round_to_pixel
    // would say 3.
    const double s = std::floor(static_cast<double>(handle) + 0.5 - static_cast<double>(pos));
    return static_cast<int>(std::clamp(s, -1e9, 1e9));
  };
  const int shift_x = shift(img.handle_x, x), shift_y = shift(img.handle_y, y);
  const int x0 = std::max(0, -shift_x), x1 = std::min(dst_w, img.width - shift_x);
  const int y0 = std::max(0, -shift_y), y1 = std::min(dst_h, img.height - shift_y);
  // Only the columns need this test: an empty range of rows just skips the loop, but an empty
  // range of columns would pass a negative count to blend_row.
  if (x0 >= x1) return;
  const std::uint32_t* src = img.pixels(frame);
  for (int py = y0; py < y1; ++py) {
    const std::uint32_t* s = src + (py + shift_y) * img.width + (x0 + shift_x);
    pixel_ops::blend_row(op, dst + py * dst_w + x0, s, x1 - x0);
  }
}

template <class Op>
void map_transformed(std::uint32_t* dst, int dst_w, int dst_h, const image& img, int frame,
                     const placement& p, const Op& op) {
  const int y0 = std::max(0, p.y_lo), y1 = std::min(dst_h - 1, p.y_hi);
  const std::uint32_t* src = img.pixels(frame);
  const int src_w = img.width;
  for (int py = y0; py <= y1; ++py) {
    int x0 = std::max(0, p.x_lo), x1 = std::min(dst_w - 1, p.x_hi);
    std::int64_t u, v;
    if (!p.clip_row(py, x0, x1, u, v)) continue;
    // The fetch moves u and v on itself, so it must run once per pixel, from left to right,
    // starting at the x0 that clip_row left.
    pixel_ops::blend_fetched(op, dst + py * dst_w + x0, x1 - x0 + 1, [&] {
      const std::uint32_t s = src[placement::whole(v) * src_w + placement::whole(u)];
      u += p.du_dx;
      v += p.dv_dx;
      return s;
    });
  }
}

}  // namespace

// The frames are sized from the clamped members, not the arguments, so a negative width or height
// gives empty frames. This relies on width and height being declared before frames.
image::image(int w, int h, int frame_count, int image_flags)
    : width(std::max(0, w)),
      height(std::max(0, h)),
      flags(image_flags),
      frames(std::max(0, frame_count),
             std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0)) {}

void image::apply_mask(int frame) {
  const bool masked = flags & 1;
  for (std::uint32_t& p : frames[frame]) {
    const std::uint32_t rgb = p & rgb_bits;
    // The old alpha is dropped, so a second pass changes nothing. Without the mask flag a zero
    // pixel becomes opaque black.
    p = (masked && rgb == 0) ? 0 : (rgb | opaque);
  }
}

raster::raster(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, 0) {}

void raster::cls() { std::memset(pixels_.data(), 0, pixels_.size() * sizeof(std::uint32_t)); }

void raster::draw_image(const image& img, float x, float y, int frame) {
  if (frame < 0 || frame >= static_cast<int>(img.frames.size())) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Told after the checks but before any clipping, so the recorder also hears of images that land
  // off the frame.
  if (recorder) recorder->image_drawn(img, x, y, frame, state);
  double c, s;
  exact_cos_sin(state.rotation, c, s);
  const bool plain = c == 1 && state.scale_x == 1.0f && state.scale_y == 1.0f;
  if (plain) {
    pixel_ops::with_blend(
        state, [&](const auto& op) { copy_shifted(pixels_.data(), width_, height_, img, frame, x, y, op); });
    return;
  }
  const placement p = place_image(img, x, y, c, s, state.scale_x, state.scale_y);
  if (!p.visible) return;
  pixel_ops::with_blend(
      state, [&](const auto& op) { map_transformed(pixels_.data(), width_, height_, img, frame, p, op); });
}

void raster::draw_line(float x1, float y1, float x2, float y2, bool include_end) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  if (recorder) recorder->line_drawn(x1, y1, x2, y2, include_end, state);
  int x = round_to_pixel(x1), y = round_to_pixel(y1);
  const int ex = round_to_pixel(x2), ey = round_to_pixel(y2);
  const int dx = std::abs(ex - x), dy = -std::abs(ey - y);
  const int step_x = x < ex ? 1 : -1, step_y = y < ey ? 1 : -1;
  pixel_ops::with_blend(state, [&](const auto& op) {
    // Bresenham's walk, with dy kept negative. From (0, 0) to (3, 1) err starts at 2 and the
    // pixels are (0, 0), (1, 0), (2, 1), (3, 1). Pixels off the frame are stepped through without
    // drawing, so the visible part keeps its slope.
    int err = dx + dy;
    for (;;) {
      const bool last = x == ex && y == ey;
      if (last && !include_end) break;
      if (x >= 0 && x < width_ && y >= 0 && y < height_) op(pixels_[y * width_ + x], 0xFFFFFFFFu);
      if (last) break;
      // Both tests use the error from before either step, which lets one turn move diagonally.
      const int e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += step_x;
      }
      if (e2 <= dx) {
        err += dx;
        y += step_y;
      }
    }
  });
}

void raster::draw_rect(float x, float y, float w, float h) {
  if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h)) return;
  const int x0 = std::clamp(round_to_pixel(x), 0, width_);
  // The far edge is rounded from x + w rather than from w, so rectangles sharing an edge neither
  // overlap nor leave a gap. A negative size draws nothing.
  const int x1 = std::clamp(round_to_pixel(x + w), 0, width_);
  const int y0 = std::clamp(round_to_pixel(y), 0, height_);
  const int y1 = std::clamp(round_to_pixel(y + h), 0, height_);
  pixel_ops::with_blend(state, [&](const auto& op) {
    for (int py = y0; py < y1; ++py)
      pixel_ops::blend_fetched(op, pixels_.data() + py * width_ + x0, std::max(0, x1 - x0),
                               [] { return 0xFFFFFFFFu; });
  });
}

void raster::grab(image& img, int x, int y, int frame) const {
  if (frame < 0 || frame >= static_cast<int>(img.frames.size())) return;
  std::uint32_t* out = img.pixels(frame);
  for (int v = 0; v < img.height; ++v) {
    const int sy = y + v;
    for (int u = 0; u < img.width; ++u) {
      const int sx = x + u;
      const bool on_frame = sx >= 0 && sx < width_ && sy >= 0 && sy < height_;
      out[v * img.width + u] = on_frame ? pixels_[sy * width_ + sx] & rgb_bits : 0;
    }
  }
  // Alpha was stripped above; this sets it again, turning black from outside the frame transparent
  // or opaque as the image's flag says.
  img.apply_mask(frame);
}
