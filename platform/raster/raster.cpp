#include "platform/raster/raster.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/raster/pixel_ops.h"
#include "platform/raster/placement.h"
#include "platform/raster/prefault.h"
#include "platform/raster/row_walk.h"
#include "platform/raster/two_threads.h"

namespace {

using pixel_ops::rgb_bits;
constexpr std::uint32_t opaque = 0xFF000000;

// Drawing coordinates round half up to whole pixels; kept within a range
// where the pixel walks stay in int.
int round_to_pixel(float v) {
  return static_cast<int>(std::clamp(std::floor(static_cast<double>(v) + 0.5), -1e6, 1e6));
}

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

// The blocks of 1 << shift columns holding columns x0..x1 (inclusive, x0 <=
// x1, both on the frame), one bit each.
std::uint64_t column_blocks(int x0, int x1, int shift) {
  const int first = x0 >> shift, last = x1 >> shift;
  const std::uint64_t up_to_last = last >= 63 ? ~std::uint64_t{0} : (std::uint64_t{1} << (last + 1)) - 1;
  return up_to_last & ~((std::uint64_t{1} << first) - 1);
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

// src holds img's frame (or a frame of its size). Marks in drawn_over, row
// by row, the blocks of columns it draws in.
template <class Op>
void map_transformed(std::uint32_t* dst, int dst_w, int row_begin, int row_end, const std::uint32_t* src,
                     const image& img, const placement& p, const Op& op, std::uint64_t* drawn_over,
                     int block_shift) {
  const int y0 = std::max(row_begin, p.y_lo), y1 = std::min(row_end - 1, p.y_hi);
#ifdef __SSE2__
  const bool four_at_a_time = four_samples::fit(img);
#endif
  const int row_x0 = std::max(0, p.x_lo), row_x1 = std::min(dst_w - 1, p.x_hi);
  if (row_x1 < row_x0) return;
  row_walk walk;
  const bool walked = walk.start(p, y0, row_x0, row_x1);
  for (int py = y0; py <= y1; ++py) {
    int x0 = row_x0, x1 = row_x1;
    std::int64_t u, v;
    if (walked ? !walk.next(x0, x1, u, v) : !p.clip_row(py, x0, x1, u, v)) continue;
    drawn_over[py] |= column_blocks(x0, x1, block_shift);
    std::uint32_t* d = dst + py * dst_w + x0;
    const int n = x1 - x0 + 1;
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

// The smallest rectangle holding every pixel of the frame that is not fully
// transparent (empty when there is none).
std::atomic<std::uint64_t> next_serial{1};

pixel_box shown_part(const image& img, int frame) {
  pixel_box box{img.width, img.height, -1, -1};
  const std::uint32_t* px = img.pixels(frame);
  for (int v = 0; v < img.height; ++v)
    for (int u = 0; u < img.width; ++u)
      if (px[v * img.width + u] >> 24) {
        box.x0 = std::min(box.x0, u);
        box.x1 = std::max(box.x1, u);
        box.y0 = std::min(box.y0, v);
        box.y1 = std::max(box.y1, v);
      }
  return box.x1 < 0 ? pixel_box{} : box;
}

}  // namespace

image::image(int w, int h, int frame_count, int image_flags)
    : width(std::max(0, w)), height(std::max(0, h)), flags(image_flags) {
  // Each frame is made in place: filling one and copying it would touch
  // every new page twice, and a new page costs far more than its bytes.
  frames.reserve(static_cast<std::size_t>(std::max(0, frame_count)));
  for (int i = 0; i < frame_count; ++i) frames.emplace_back(static_cast<std::size_t>(width) * height);
  renew_serial();
}

void image::renew_serial() { serial_ = next_serial.fetch_add(1, std::memory_order_relaxed); }

void image::apply_mask(int frame) {
  renew_serial();
  const bool masked = flags & 1;
  for (std::uint32_t& p : frames[frame]) {
    const std::uint32_t rgb = p & rgb_bits;
    p = (masked && rgb == 0) ? 0 : (rgb | opaque);
  }
}

// The caller hands the waiting calls over as it makes them; the helper draws
// each whole, in order, until told to stop, and says how far it got.
struct raster::early_drawing {
  shared_parts job;  // busy while handed to the helper
  std::mutex lock;
  std::condition_variable woken;
  // Each on a cache line of its own: the caller writes one as the other
  // thread reads another.
  alignas(64) std::atomic<std::size_t> published{0};  // calls the helper may draw
  alignas(64) std::atomic<bool> stop{false};
  alignas(64) std::atomic<bool> sleeping{false};
  std::atomic<std::size_t> wake_at{0};  // a sleeping helper wants this many calls handed over
  // Set by the caller before the helper starts and by the helper before it
  // stops: the waiting calls (which stay where they are meanwhile), how many
  // of them are drawn, and the backdrop the frame shows after them.
  const queued* calls = nullptr;
  std::size_t drawn = 0;
  backdrop shown;
};

black_pixels::black_pixels(std::size_t count)
    : data_(
          static_cast<std::uint32_t*>(std::calloc(std::max<std::size_t>(count, 1), sizeof(std::uint32_t)))) {
  if (!data_) throw std::bad_alloc();
  populate_for_writing(data_.get(), count * sizeof(std::uint32_t));
}

void black_pixels::release::operator()(std::uint32_t* p) const { std::free(p); }

raster::raster(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<std::size_t>(std::max(width, 0)) * static_cast<std::size_t>(std::max(height, 0))),
      early_(std::make_unique<early_drawing>()),
      bands_(std::make_unique<shared_parts>()) {
  heavy_helpers_ = shared_parts::most_helpers;
  while (((std::max(width, 1) - 1) >> block_shift_) >= 64) ++block_shift_;
  drawn_over_.assign(static_cast<std::size_t>(std::max(height, 0)), ~std::uint64_t{0});
}

// The next backdrop is drawn whole.
void raster::forget_backdrop() const { shown_ = backdrop{}; }

std::uint64_t raster::blocks_between(int x0, int x1) const {
  x0 = std::clamp(x0, 0, width_);
  x1 = std::clamp(x1, 0, width_);
  return x0 < x1 ? column_blocks(x0, x1 - 1, block_shift_) : 0;
}

raster::raster(raster&& other) noexcept : raster(0, 0) { *this = std::move(other); }

raster& raster::operator=(raster&& other) noexcept {
  if (this == &other) return *this;
  // A helper thread drawing either frame holds pointers into it.
  finish();
  other.finish();
  state = other.state;
  recorder = other.recorder;
  width_ = other.width_;
  height_ = other.height_;
  pixels_ = std::move(other.pixels_);
  banded_ = other.banded_;
  fixed_split_ = other.fixed_split_;
  heavy_helpers_ = other.heavy_helpers_;
  block_shift_ = other.block_shift_;
  drawn_over_ = std::move(other.drawn_over_);
  forget_backdrop();
  other.forget_backdrop();
  return *this;
}

raster::~raster() { finish(); }

void raster::cls() {
  draw_call c;
  c.what = draw_call::clear;
  draw(c);
}

void raster::draw_image(const image& img, float x, float y, int frame) {
  if (frame < 0 || frame >= static_cast<int>(img.frames.size())) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  // Made where it waits: the game draws a thousand pictures a frame, and
  // copying each call through the stack cost more than placing it.
  queued& q = new_call();
  q.call.what = draw_call::picture;
  q.call.img = &img;
  q.call.frame = frame;
  q.call.x = x;
  q.call.y = y;
  q.call.st = state_now();
  if (recorder) recorder->drawn(q.call);
  settle(q);
}

void raster::draw_line(float x1, float y1, float x2, float y2, bool include_end) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return;
  draw_call c;
  c.what = draw_call::line;
  c.x = x1;
  c.y = y1;
  c.x2 = x2;
  c.y2 = y2;
  c.include_end = include_end;
  c.st = state;
  draw(c);
}

void raster::draw_rect(float x, float y, float w, float h) {
  if (std::isnan(x) || std::isnan(y) || std::isnan(w) || std::isnan(h)) return;
  draw_call c;
  c.what = draw_call::rect;
  c.x = x;
  c.y = y;
  c.x2 = w;
  c.y2 = h;
  c.st = state;
  draw(c);
}

// The game sets the state a field at a time just before drawing: read back a
// field at a time, each load is answered from its own pending store. (One
// wide load over several such stores waits until they are all written out,
// behind the stores of the calls before.)
draw_state raster::state_now() const {
  draw_state s;
  const volatile draw_state& v = state;
  s.blend = v.blend;
  s.r = v.r;
  s.g = v.g;
  s.b = v.b;
  s.alpha = v.alpha;
  s.rotation = v.rotation;
  s.scale_x = v.scale_x;
  s.scale_y = v.scale_y;
  return s;
}

void raster::draw(const draw_call& call) {
  if (recorder) recorder->drawn(call);
  // A picture that would change no pixel is passed over (the ring's bees,
  // faded out during a wave, are drawn at an opacity of 0).
  if (call.what == draw_call::picture && pixel_ops::shows_nothing(call.st)) return;
  queued& q = new_call();
  q.call = call;
  settle(q);
}

raster::queued& raster::new_call() {
  if (!banded_) {
    one_call_ = queued{};
    return one_call_;
  }
  if (early_->job.busy() && waiting_.size() == waiting_.capacity()) stop_early();  // the list moves
  return waiting_.emplace_back();
}

void raster::count_area(const queued& q) {
  if (q.call.what == draw_call::clear) area_since_clear_ = 0;
  if (q.top >= q.bottom) return;
  // A turned or scaled picture marks no blocks: its placement gives its columns.
  const int columns = q.blocks != 0 ? std::min(width_, std::popcount(q.blocks) << block_shift_)
                                    : std::min(q.where.x_hi, width_ - 1) - std::max(q.where.x_lo, 0) + 1;
  area_since_clear_ +=
      static_cast<std::uint64_t>(q.bottom - q.top) * static_cast<std::uint64_t>(std::max(columns, 0));
}

void raster::settle(queued& q) {
  const draw_call& call = q.call;
  q.top = 0;
  q.bottom = height_;
  q.blocks = ~std::uint64_t{0};
  switch (call.what) {
    case draw_call::clear: break;
    case draw_call::picture: {
      double c, s;
      exact_cos_sin(call.st.rotation, c, s);
      q.shifted = c == 1 && call.st.scale_x == 1.0f && call.st.scale_y == 1.0f;
      q.serial = call.img->serial();
      if (q.shifted) {
        const shifted_span span(width_, 0, height_, *call.img, call.x, call.y);
        q.top = span.y0;
        q.bottom = span.y1;
        q.blocks = blocks_between(span.x0, span.x1);
      } else {
        q.where = place_image(*call.img, call.x, call.y, c, s, call.st.scale_x, call.st.scale_y,
                              call.img->shown_box(call.frame));
        if (!q.where.visible) {
          if (banded_) waiting_.pop_back();
          return;
        }
        q.top = std::clamp(q.where.y_lo, 0, height_);
        q.bottom = std::clamp(q.where.y_hi + 1, 0, height_);
        q.blocks = 0;  // marked row by row as it is drawn
        const draw_state& st = call.st;
        if (st.blend == 4 && st.r >= 255 && st.g >= 255 && st.b >= 255 &&
            std::clamp(st.alpha, 0.0f, 1.0f) == 1.0f)
          q.weighed = weighed_light(*call.img, call.frame);
      }
      break;
    }
    case draw_call::line: {
      const int x = round_to_pixel(call.x), y = round_to_pixel(call.y);
      const int x2 = round_to_pixel(call.x2), y2 = round_to_pixel(call.y2);
      q.top = std::clamp(std::min(y, y2), 0, height_);
      q.bottom = std::clamp(std::max(y, y2) + 1, 0, height_);
      q.blocks = blocks_between(std::min(x, x2), std::max(x, x2) + 1);
      break;
    }
    case draw_call::rect:
      q.top = std::clamp(round_to_pixel(call.y), 0, height_);
      q.bottom = std::clamp(round_to_pixel(call.y + call.y2), 0, height_);
      q.blocks = blocks_between(round_to_pixel(call.x), round_to_pixel(call.x + call.x2));
      break;
  }
  count_area(q);
  if (banded_) {
    // Handed over a few at a time: each handing moves a cache line between
    // the threads.
    if (!early_->job.busy()) start_early();
    else if (waiting_.size() % 8 == 0) publish_early();
  } else {
    run_as_it_comes(q);
  }
}

// A clear waits for the call after it, as in a list: a backdrop after it is
// drawn with it in one pass, and only where calls have drawn since the same
// backdrop was last drawn.
void raster::run_as_it_comes(const queued& q) {
  if (clear_waiting_ && masks_unmoved(q)) {
    clear_waiting_ = false;
    const backdrop now = backdrop_of(q);
    draw_backdrop(q.call, shown_ == now && shown_.img, 0, height_);
    shown_ = now;
    return;
  }
  if (clear_waiting_) run_waiting_clear();
  if (q.call.what == draw_call::clear) {
    clear_waiting_ = true;
    return;
  }
  run(q, 0, height_);
  mark_drawn_over(q, 0, height_);
}

void raster::run_waiting_clear() const {
  clear_waiting_ = false;
  std::memset(pixels_.data(), 0, sizeof(std::uint32_t) * static_cast<std::size_t>(width_) * height_);
  forget_backdrop();
}

const std::uint32_t* raster::weighed_light(const image& img, int frame) {
  for (const weighed_picture& w : weighed_)
    if (w.serial == img.serial() && w.frame == frame) return w.weighed->pixels(0);
  auto weighed = std::make_shared<image>(img.width, img.height, 1, 0);
  frame_pixels& out = weighed->frames[0];
  const std::uint32_t* in = img.pixels(frame);
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = pixel_ops::weighed_light_op::weigh(in[i]);
  weighed_picture& w = weighed_[next_weighed_];
  next_weighed_ = (next_weighed_ + 1) % static_cast<int>(weighed_.size());
  if (w.weighed) keep_until_drawn(std::move(w.weighed));
  w = {img.serial(), frame, std::move(weighed)};
  return w.weighed->pixels(0);
}

void raster::run(const queued& q, int row_begin, int row_end) const {
  const draw_call& c = q.call;
  std::uint32_t* dst = pixels_.data();
  switch (c.what) {
    case draw_call::clear:
      std::memset(dst + static_cast<std::size_t>(row_begin) * width_, 0,
                  static_cast<std::size_t>(row_end - row_begin) * width_ * sizeof(std::uint32_t));
      break;
    case draw_call::picture:
      if (q.weighed) {
        map_transformed(dst, width_, row_begin, row_end, q.weighed, *c.img, q.where,
                        pixel_ops::weighed_light_op{}, drawn_over_.data(), block_shift_);
        break;
      }
      pixel_ops::with_blend(c.st, [&](const auto& op) {
        if (q.shifted) copy_shifted(dst, width_, row_begin, row_end, *c.img, c.frame, c.x, c.y, op);
        else
          map_transformed(dst, width_, row_begin, row_end, c.img->pixels(c.frame), *c.img, q.where, op,
                          drawn_over_.data(), block_shift_);
      });
      break;
    case draw_call::line:
      pixel_ops::with_blend(c.st, [&](const auto& op) {
        walk_line(c, [&](int x, int y) {
          if (x >= 0 && x < width_ && y >= row_begin && y < row_end) op(dst[y * width_ + x], 0xFFFFFFFFu);
        });
      });
      break;
    case draw_call::rect: {
      const int x0 = std::clamp(round_to_pixel(c.x), 0, width_);
      const int x1 = std::clamp(round_to_pixel(c.x + c.x2), 0, width_);
      const int y0 = std::clamp(round_to_pixel(c.y), row_begin, row_end);
      const int y1 = std::clamp(round_to_pixel(c.y + c.y2), row_begin, row_end);
      pixel_ops::with_blend(c.st, [&](const auto& op) {
        for (int py = y0; py < y1; ++py)
          pixel_ops::blend_fetched(op, dst + py * width_ + x0, std::max(0, x1 - x0),
                                   [] { return 0xFFFFFFFFu; });
      });
      break;
    }
  }
}

bool raster::masks_unmoved(const queued& picture) {
  if (!picture.shifted) return false;
  const int blend = picture.call.st.blend;
  return blend != 3 && blend != 4;  // every other mode masks
}

bool raster::starts_backdrop(const queued* calls, std::size_t count, std::size_t i) {
  return calls[i].call.what == draw_call::clear && i + 1 < count && masks_unmoved(calls[i + 1]);
}

void raster::mark_drawn_over(const queued& q, int row_begin, int row_end) const {
  if (q.blocks != 0)
    for (int py = std::max(q.top, row_begin); py < std::min(q.bottom, row_end); ++py)
      drawn_over_[static_cast<std::size_t>(py)] |= q.blocks;
}

raster::backdrop raster::backdrop_of(const queued& picture) {
  const draw_call& c = picture.call;
  return {c.img, picture.serial, c.frame, c.x, c.y, c.st.r, c.st.g, c.st.b};
}

void raster::draw_backdrop(const draw_call& picture, bool shown_before, int row_begin, int row_end) const {
  const shifted_span span(width_, row_begin, row_end, *picture.img, picture.x, picture.y);
  pixel_ops::with_blend(picture.st, [&](const auto& op) {
    if constexpr (pixel_ops::is_mask<std::decay_t<decltype(op)>>) {
      for (int py = row_begin; py < row_end; ++py) {
        std::uint32_t* row = pixels_.data() + static_cast<std::size_t>(py) * width_;
        std::uint64_t& over = drawn_over_[static_cast<std::size_t>(py)];
        if (!shown_before) over = ~std::uint64_t{0};
        // Only the blocks calls drew in since the same backdrop was drawn
        // need it again; the rest still show it.
        while (over) {
          const int first = std::countr_zero(over);
          const int count = std::countr_one(over >> first);
          const int x0 = first << block_shift_;
          const int x1 = std::min(width_, (first + count) << block_shift_);
          if (x0 < x1) backdrop_row(row, py, x0, x1, span, *picture.img, picture.frame, op);
          over = count + first >= 64 ? 0 : over & ~(((std::uint64_t{1} << count) - 1) << first);
        }
      }
    }
  });
}

std::size_t raster::run_at(const queued* calls, std::size_t count, std::size_t i, backdrop& shown,
                           int row_begin, int row_end) const {
  // A frame starts with a clear and the backdrop: both are drawn at once.
  if (starts_backdrop(calls, count, i)) {
    const backdrop now = backdrop_of(calls[i + 1]);
    draw_backdrop(calls[i + 1].call, shown == now && shown.img, row_begin, row_end);
    shown = now;
    return 2;
  }
  run(calls[i], row_begin, row_end);
  mark_drawn_over(calls[i], row_begin, row_end);
  return 1;
}

void raster::run_list(const std::vector<queued>& calls, const std::vector<std::uint32_t>& in_band,
                      backdrop shown, int row_begin, int row_end) const {
  for (std::size_t k = 0; k < in_band.size(); ++k) {
    const std::size_t i = in_band[k];
    const std::size_t took = run_at(calls.data(), calls.size(), i, shown, row_begin, row_end);
    if (took == 2 && k + 1 < in_band.size() && in_band[k + 1] == i + 1) ++k;
  }
}

void raster::draw_in_bands(bool on, int split_row) {
  finish();
  banded_ = on;
  fixed_split_ = split_row >= 0 ? std::min(split_row, height_) : -1;
}

void raster::keep_until_drawn(std::shared_ptr<const image> picture) {
  if (banded_) kept_.push_back(std::move(picture));
}

namespace {
// Bands small enough that the threads share out the frame's work evenly
// whichever rows it falls on, large enough that walking the list of calls
// for each costs little.
constexpr int rows_per_band = 60;
}  // namespace

void raster::band_rows(int band, int& row_begin, int& row_end) const {
  if (fixed_split_ >= 0) {
    row_begin = band == 0 ? 0 : fixed_split_;
    row_end = band == 0 ? fixed_split_ : height_;
    return;
  }
  row_begin = band * rows_per_band;
  row_end = std::min(height_, row_begin + rows_per_band);
}

int raster::band_of_row(int row) const {
  if (fixed_split_ >= 0) return row < fixed_split_ ? 0 : 1;
  return row / rows_per_band;
}

void raster::finish_bands() const {
  bands_->finish();
  drawing_.clear();
  drawing_kept_.clear();
}

void raster::start_early() {
  if (bands_->busy()) {  // the frame before must be drawn first
    if (!bands_->done()) return;
    finish_bands();
  }
  early_drawing& e = *early_;
  if (e.drawn == 0) e.shown = shown_;
  e.calls = waiting_.data();
  e.published.store(waiting_.size(), std::memory_order_release);
  e.stop.store(false);
  e.job.try_start(1, [this](int) { draw_early(); });
}

void raster::publish_early() {
  early_drawing& e = *early_;
  e.published.store(waiting_.size(), std::memory_order_release);
  if (e.sleeping.load(std::memory_order_relaxed) &&
      waiting_.size() >= e.wake_at.load(std::memory_order_relaxed)) {
    const std::lock_guard hold(e.lock);
    e.woken.notify_one();
  }
}

void raster::stop_early() const {
  early_drawing& e = *early_;
  if (!e.job.busy()) return;
  {
    const std::lock_guard hold(e.lock);
    e.stop.store(true);
  }
  e.woken.notify_one();
  e.job.finish();
}

void raster::draw_early() const {
  early_drawing& e = *early_;
  std::size_t i = e.drawn;
  backdrop shown = e.shown;
  int idle = 0;
  std::size_t count = 0;
  while (!e.stop.load(std::memory_order_acquire)) {
    if (i + 1 >= count) count = e.published.load(std::memory_order_acquire);
    // A clear waits for the call after it, which may make it a backdrop's.
    if (i < count && (i + 1 < count || e.calls[i].call.what != draw_call::clear)) {
      i += run_at(e.calls, count, i, shown, 0, height_);
      idle = 0;
      continue;
    }
    // Caught up: spin a little (the next call is usually moments away),
    // then sleep until a good many more are handed over: waking for every
    // few small calls cost more than drawing them.
    if (++idle < 256) {
      spin_pause();
      continue;
    }
    std::unique_lock hold(e.lock);
    e.wake_at.store(count + 64);
    e.sleeping.store(true);
    // A call published just as the helper fell asleep wakes it at the latest
    // when the time is up; the caller's stop always wakes it.
    e.woken.wait_for(hold, std::chrono::milliseconds(1),
                     [&] { return e.stop.load() || e.published.load() >= count + 64; });
    e.sleeping.store(false);
    idle = 0;
  }
  e.drawn = i;
  e.shown = shown;
}

void raster::start_drawing(bool behind_caller) const {
  stop_early();
  finish_bands();
  const std::size_t drawn_early = std::exchange(early_->drawn, 0);
  if (waiting_.empty()) {
    kept_.clear();
    return;
  }
  drawing_.swap(waiting_);
  drawing_kept_.swap(kept_);
  const backdrop shown_at_start = drawn_early ? early_->shown : shown_;
  const int bands = fixed_split_ >= 0 ? 2 : (height_ + rows_per_band - 1) / rows_per_band;
  // Each band walks only the calls that reach its rows.
  if (static_cast<int>(in_band_.size()) < bands) in_band_.resize(static_cast<std::size_t>(bands));
  for (std::vector<std::uint32_t>& calls : in_band_) calls.clear();
  for (std::size_t i = 0; i < drawing_.size(); ++i) {
    if (starts_backdrop(drawing_.data(), drawing_.size(), i)) shown_ = backdrop_of(drawing_[i + 1]);
    const queued& q = drawing_[i];
    if (i < drawn_early || q.top >= q.bottom) continue;
    for (int band = band_of_row(q.top), last = band_of_row(q.bottom - 1); band <= last; ++band)
      in_band_[static_cast<std::size_t>(band)].push_back(static_cast<std::uint32_t>(i));
  }
  const int light_helpers = behind_caller ? std::min(2, heavy_helpers_) : 1;
  const int helpers = area_since_clear_ >= heavy_area ? heavy_helpers_ : light_helpers;
  bands_->start(
      bands,
      [this, shown_at_start](int band) {
        int row_begin, row_end;
        band_rows(band, row_begin, row_end);
        run_list(drawing_, in_band_[static_cast<std::size_t>(band)], shown_at_start, row_begin, row_end);
      },
      helpers);
}

void raster::finish() const {
  if (clear_waiting_) run_waiting_clear();
  start_drawing(false);
  finish_bands();
}

void raster::finish_later() { start_drawing(true); }

void raster::grab(image& img, int x, int y, int frame) const {
  finish();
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
  img.apply_mask(frame);
  if (img.shown.size() < img.frames.size()) img.shown.resize(img.frames.size(), img.whole_frame());
  img.shown[static_cast<std::size_t>(frame)] = shown_part(img, frame);
}
