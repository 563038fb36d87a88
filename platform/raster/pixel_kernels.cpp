#include "platform/raster/pixel_kernels.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/raster/pixel_ops.h"
#include "platform/raster/row_walk.h"

namespace {

// Rows outside row_begin..row_end-1 are left alone.
template <class Op>
void copy_shifted(std::uint32_t* dst, int dst_w, int row_begin, int row_end, const image& img, int frame,
                  float x, float y, const Op& op) {
  const shifted_span span(dst_w, row_begin, row_end, img, x, y);
  if (span.x0 >= span.x1) return;
  for (int py = span.y0; py < span.y1; ++py)
    pixel_ops::blend_row(op, dst + py * dst_w + span.x0, span.source(img, frame, py), span.x1 - span.x0);
}

// Columns x0..x1-1 of a row of a clear and then a masked picture, in one
// pass: the picture lands on black, so the frame is not read.
template <bool White>
void backdrop_row(std::uint32_t* row, int py, int x0, int x1, const shifted_span& span, const image& img,
                  int frame, const pixel_ops::mask_op<White>& op) {
  const auto zero = [row](int from, int to) {
    if (to > from) std::memset(row + from, 0, sizeof(std::uint32_t) * static_cast<std::size_t>(to - from));
  };
  if (!span.covers(py)) {
    zero(x0, x1);
    return;
  }
  const int a = std::clamp(span.x0, x0, x1), b = std::clamp(span.x1, x0, x1);
  zero(x0, a);
  if (b > a) pixel_ops::mask_over_black(op, row + a, span.source(img, frame, py) + (a - span.x0), b - a);
  zero(b, x1);
}

// The runs of blocks set in over, each drawn by draw(x0, x1) over its
// columns x0..x1-1; over is left clear.
template <class Draw>
void each_run_of_blocks(std::uint64_t& over, int block_shift, int width, Draw&& draw) {
  while (over) {
    const int first = std::countr_zero(over);
    const int count = std::countr_one(over >> first);
    const int x0 = first << block_shift;
    const int x1 = std::min(width, (first + count) << block_shift);
    if (x0 < x1) draw(x0, x1);
    over = count + first >= 64 ? 0 : over & ~(((std::uint64_t{1} << count) - 1) << first);
  }
}

#ifdef __SSE2__
// The source pixels under four screen pixels of a row at a time. Each
// pixel's fixed-point coordinates sit in a 64-bit lane; their whole parts,
// packed column and row in 16 bits each, meet (1, width) in one multiply-add
// that gives the four pixels' places in the frame. So frames up to 32767
// pixels a side.
class four_samples {
 public:
  static bool fit(const image& img) { return img.width <= 32767 && img.height <= 32767; }
  four_samples(std::int64_t u, std::int64_t v, const placement& p, int width)
      : u01_(_mm_set_epi64x(u + p.du_dx, u)),
        u23_(_mm_set_epi64x(u + 3 * p.du_dx, u + 2 * p.du_dx)),
        v01_(_mm_set_epi64x(v + p.dv_dx, v)),
        v23_(_mm_set_epi64x(v + 3 * p.dv_dx, v + 2 * p.dv_dx)),
        step_u_(_mm_set1_epi64x(4 * p.du_dx)),
        step_v_(_mm_set1_epi64x(4 * p.dv_dx)),
        row_weight_(_mm_set1_epi32(width << 16 | 1)) {}
  __m128i next(const std::uint32_t* src) {
    const auto whole = [](__m128i a, __m128i b) {  // the high halves of the four lanes
      return _mm_castps_si128(
          _mm_shuffle_ps(_mm_castsi128_ps(a), _mm_castsi128_ps(b), _MM_SHUFFLE(3, 1, 3, 1)));
    };
    const __m128i column_and_row = _mm_or_si128(whole(u01_, u23_), _mm_slli_epi32(whole(v01_, v23_), 16));
    alignas(16) std::int32_t at[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_madd_epi16(column_and_row, row_weight_));
    u01_ = _mm_add_epi64(u01_, step_u_);
    u23_ = _mm_add_epi64(u23_, step_u_);
    v01_ = _mm_add_epi64(v01_, step_v_);
    v23_ = _mm_add_epi64(v23_, step_v_);
    const auto pixel = [src](std::int32_t i) { return static_cast<int>(src[i]); };
    return _mm_set_epi32(pixel(at[3]), pixel(at[2]), pixel(at[1]), pixel(at[0]));
  }

 private:
  __m128i u01_, u23_, v01_, v23_, step_u_, step_v_, row_weight_;
};
#endif

// n pixels of a row of a turned or scaled picture from d on, the first at
// local coordinates (u, v).
template <class Op>
void map_row(std::uint32_t* d, int n, std::int64_t u, std::int64_t v, const std::uint32_t* src,
             const image& img, const placement& p, [[maybe_unused]] bool four_at_a_time, const Op& op) {
  int done = 0;
#ifdef __SSE2__
  if (n >= 4 && four_at_a_time) {
    four_samples samples(u, v, p, img.width);
    for (; done + 4 <= n; done += 4) op.four(d + done, samples.next(src));
    u += done * p.du_dx;
    v += done * p.dv_dx;
  }
#endif
  pixel_ops::blend_fetched(op, d + done, n - done, [&] {
    const std::uint32_t s = src[placement::whole(v) * img.width + placement::whole(u)];
    u += p.du_dx;
    v += p.dv_dx;
    return s;
  });
}

// src holds img's frame (or a frame of its size). Marks in drawn_over, row
// by row, the blocks of columns it draws in.
template <class Op>
void map_transformed(frame_target frame, int row_begin, int row_end, const std::uint32_t* src,
                     const image& img, const placement& p, const Op& op) {
  const int y0 = std::max(row_begin, p.y_lo), y1 = std::min(row_end - 1, p.y_hi);
#ifdef __SSE2__
  const bool four_at_a_time = four_samples::fit(img);
#else
  const bool four_at_a_time = false;
#endif
  const int row_x0 = std::max(0, p.x_lo), row_x1 = std::min(frame.width - 1, p.x_hi);
  if (row_x1 < row_x0) return;
  row_walk walk;
  const bool walked = walk.start(p, y0, row_x0, row_x1);
  for (int py = y0; py <= y1; ++py) {
    int x0 = row_x0, x1 = row_x1;
    std::int64_t u, v;
    if (walked ? !walk.next(x0, x1, u, v) : !p.clip_row(py, x0, x1, u, v)) continue;
    frame.drawn_over[py] |= column_blocks(x0, x1, frame.block_shift);
    map_row(frame.pixels + py * frame.width + x0, x1 - x0 + 1, u, v, src, img, p, four_at_a_time, op);
  }
}

template <class Body>
void walk_line(const draw_call& c, Body&& plot) {
  int x = round_to_pixel(c.x), y = round_to_pixel(c.y);
  const int ex = round_to_pixel(c.x2), ey = round_to_pixel(c.y2);
  const int dx = std::abs(ex - x), dy = -std::abs(ey - y);
  const int step_x = x < ex ? 1 : -1, step_y = y < ey ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    const bool last = x == ex && y == ey;
    if (last && !c.include_end) break;
    plot(x, y);
    if (last) break;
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
}

void draw_picture(frame_target frame, const queued_call& q, int row_begin, int row_end) {
  const draw_call& c = q.call;
  if (q.weighed) {
    map_transformed(frame, row_begin, row_end, q.weighed, *c.img, q.where, pixel_ops::weighed_light_op{});
    return;
  }
  pixel_ops::with_blend(c.st, [&](const auto& op) {
    if (q.shifted) copy_shifted(frame.pixels, frame.width, row_begin, row_end, *c.img, c.frame, c.x, c.y, op);
    else map_transformed(frame, row_begin, row_end, c.img->pixels(c.frame), *c.img, q.where, op);
  });
}

void draw_line(frame_target frame, const draw_call& c, int row_begin, int row_end) {
  pixel_ops::with_blend(c.st, [&](const auto& op) {
    walk_line(c, [&](int x, int y) {
      if (x >= 0 && x < frame.width && y >= row_begin && y < row_end)
        op(frame.pixels[y * frame.width + x], 0xFFFFFFFFu);
    });
  });
}

void draw_rect(frame_target frame, const draw_call& c, int row_begin, int row_end) {
  const int x0 = std::clamp(round_to_pixel(c.x), 0, frame.width);
  const int x1 = std::clamp(round_to_pixel(c.x + c.x2), 0, frame.width);
  const int y0 = std::clamp(round_to_pixel(c.y), row_begin, row_end);
  const int y1 = std::clamp(round_to_pixel(c.y + c.y2), row_begin, row_end);
  pixel_ops::with_blend(c.st, [&](const auto& op) {
    for (int py = y0; py < y1; ++py)
      pixel_ops::blend_fetched(op, frame.pixels + py * frame.width + x0, std::max(0, x1 - x0),
                               [] { return 0xFFFFFFFFu; });
  });
}

}  // namespace

void draw_pixels(frame_target frame, const queued_call& q, int row_begin, int row_end) {
  switch (q.call.what) {
    case draw_call::clear:
      std::memset(frame.pixels + static_cast<std::size_t>(row_begin) * frame.width, 0,
                  static_cast<std::size_t>(row_end - row_begin) * frame.width * sizeof(std::uint32_t));
      break;
    case draw_call::picture: draw_picture(frame, q, row_begin, row_end); break;
    case draw_call::line: draw_line(frame, q.call, row_begin, row_end); break;
    case draw_call::rect: draw_rect(frame, q.call, row_begin, row_end); break;
  }
}

void draw_backdrop_pixels(frame_target frame, const draw_call& picture, bool shown_before, int row_begin,
                          int row_end) {
  const shifted_span span(frame.width, row_begin, row_end, *picture.img, picture.x, picture.y);
  pixel_ops::with_blend(picture.st, [&](const auto& op) {
    if constexpr (pixel_ops::is_mask<std::decay_t<decltype(op)>>) {
      for (int py = row_begin; py < row_end; ++py) {
        std::uint32_t* row = frame.pixels + static_cast<std::size_t>(py) * frame.width;
        std::uint64_t& over = frame.drawn_over[static_cast<std::size_t>(py)];
        if (!shown_before) over = ~std::uint64_t{0};
        // Only the blocks calls drew in since the same backdrop was drawn
        // need it again; the rest still show it.
        each_run_of_blocks(over, frame.block_shift, frame.width, [&](int x0, int x1) {
          backdrop_row(row, py, x0, x1, span, *picture.img, picture.frame, op);
        });
      }
    }
  });
}
