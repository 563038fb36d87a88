#include "platform/present/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Blends two 0x00RRGGBB pixels, w of 256 parts of b; red and blue together.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return rb | g;
}

// A picture row: row a as it is (w 0) or blended w of 256 parts towards row
// b. Four pixels a step where SSE2 is there, written past the caches: the
// picture is read next by the display, not by us.
void write_row(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int pixels, int w) {
  int i = 0;
#ifdef __SSE2__
  // Streamed stores pay for a cache line written in part: the row's ends
  // up to whole lines go through the cache.
  for (; i < pixels && (reinterpret_cast<std::uintptr_t>(out + i) & 63) != 0; ++i)
    out[i] = blend(a[i], b[i], static_cast<std::uint32_t>(w));
  const int streamed = i + (pixels - i) / 16 * 16;
  if (w == 0) {
    for (; i + 4 <= streamed; i += 4)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)));
  } else {
    const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
    const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= streamed; i += 4) {
      const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      // Each channel is at most 255 * 256 once weighed: it fits 16 bits.
      const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                       _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
      const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                       _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
    }
  }
#endif
  for (; i < pixels; ++i) out[i] = blend(a[i], b[i], static_cast<std::uint32_t>(w));
}

// Black around the picture.
void clear_bars(std::uint32_t* out, int out_w, int out_h, int pitch_pixels, const letterbox& box) {
  const int right = box.x + box.width;
  for (int y = 0; y < out_h; ++y) {
    std::uint32_t* row = out + static_cast<long>(y) * pitch_pixels;
    if (y < box.y || y >= box.y + box.height) {
      std::memset(row, 0, sizeof(std::uint32_t) * out_w);
      continue;
    }
    std::memset(row, 0, sizeof(std::uint32_t) * box.x);
    std::memset(row + right, 0, sizeof(std::uint32_t) * (out_w - right));
  }
}

}  // namespace

letterbox place_frame(int window_w, int window_h, int frame_w, int frame_h, scaling_mode mode) {
  if (mode == scaling_mode::whole) return letterbox::fit(window_w, window_h, frame_w, frame_h, true);
  const letterbox filled = letterbox::fit(window_w, window_h, frame_w, frame_h, false);
  const letterbox whole = letterbox::fit(window_w, window_h, frame_w, frame_h, true);
  // Whole pixels are the crispest; they win when they lose under a tenth.
  if (whole.height <= filled.height && whole.height * 10 >= filled.height * 9) return whole;
  return filled;
}

frame_scaler::taps frame_scaler::sharp_taps(int source, int target) {
  taps t;
  t.a.resize(static_cast<std::size_t>(target));
  t.b.resize(t.a.size());
  t.w.resize(t.a.size());
  // A whole-number step up to at least the target, then a smooth step down
  // to it: each game pixel edge blends at most one picture pixel.
  const int k = std::max(1, (target + source - 1) / source);
  const double step = static_cast<double>(source) * k / target;
  for (int i = 0; i < target; ++i) {
    const double p = (i + 0.5) * step - 0.5;  // in the whole-scaled picture's pixels
    const double p0 = std::floor(p);
    const int left = static_cast<int>(p0), right = left + 1;
    const int sa = std::clamp(left < 0 ? 0 : left / k, 0, source - 1);
    const int sb = std::clamp(right / k, 0, source - 1);
    int w = static_cast<int>(std::lround((p - p0) * 256.0));
    if (sa == sb || w <= 0) w = 0;
    if (w >= 256) {
      t.a[i] = t.b[i] = sb;
      t.w[i] = 0;
      continue;
    }
    t.a[i] = sa;
    t.b[i] = sb;
    t.w[i] = static_cast<std::uint16_t>(w);
  }
  return t;
}

void frame_scaler::prepare(int frame_w, int frame_h, const letterbox& box) {
  if (frame_w == frame_w_ && frame_h == frame_h_ && box.x == prepared_.x && box.y == prepared_.y &&
      box.width == prepared_.width && box.height == prepared_.height)
    return;
  frame_w_ = frame_w;
  frame_h_ = frame_h;
  prepared_ = box;
  columns_ = sharp_taps(frame_w, box.width);
  rows_ = sharp_taps(frame_h, box.height);
  // Each game pixel edge is shown blended in one picture column at most (the
  // smooth step down never skips a pixel of the whole-scaled picture), so a
  // row needs one blend per edge.
  edge_weight_.assign(static_cast<std::size_t>(std::max(frame_w - 1, 0)), 0);
  pick_.resize(columns_.a.size());
  for (std::size_t i = 0; i < columns_.a.size(); ++i) {
    const int a = columns_.a[i];
    if (columns_.w[i] == 0) {
      pick_[i] = a;
      continue;
    }
    edge_weight_[static_cast<std::size_t>(a)] = columns_.w[i];
    pick_[i] = frame_w + a;
  }
  shown_.resize(2 * static_cast<std::size_t>(frame_w));
  find_runs(frame_w);
  // Runs are written four columns at a time and may reach past the end.
  for (auto& row : widened_) row.assign(static_cast<std::size_t>(box.width) + 4, 0);
  widened_source_[0] = widened_source_[1] = -1;
}

void frame_scaler::find_runs(int frame_w) {
  run_start_.assign(static_cast<std::size_t>(frame_w), 0);
  run_length_.assign(static_cast<std::size_t>(frame_w), 0);
  // Each game pixel's columns follow its left neighbour's, and its edge's.
  int column = 0;
  for (int j = 0; j < frame_w; ++j) {
    run_start_[static_cast<std::size_t>(j)] = column;
    while (column < static_cast<int>(pick_.size()) && pick_[static_cast<std::size_t>(column)] == j) {
      ++run_length_[static_cast<std::size_t>(j)];
      ++column;
    }
    if (column < static_cast<int>(pick_.size()) && pick_[static_cast<std::size_t>(column)] == frame_w + j)
      ++column;
  }
  // A narrower picture skips game pixels: it keeps picking column by column.
  if (column != static_cast<int>(pick_.size())) run_start_.clear();
}

const std::uint32_t* frame_scaler::widened_row(const std::uint32_t* frame, int frame_w, int source_row) {
  // A picture as wide as the frame (a window at its first size) shows each
  // game row as it is.
  if (prepared_.width == frame_w) return frame + static_cast<long>(source_row) * frame_w;
  for (int i = 0; i < 2; ++i)
    if (widened_source_[i] == source_row) return widened_[i].data();
  // Replace the older of the two: rows are asked for top to bottom.
  const int slot = widened_source_[0] < widened_source_[1] ? 0 : 1;
  widened_source_[slot] = source_row;
  widen(frame + static_cast<long>(source_row) * frame_w, widened_[slot].data());
  return widened_[slot].data();
}

// A picture row from a game row: the blend of each pair of neighbours at the
// weight its edge shows, beside the game pixels themselves, then each
// picture pixel picked from the two.
void frame_scaler::widen(const std::uint32_t* in, std::uint32_t* out) {
  const int n = static_cast<int>(edge_weight_.size());  // frame_w - 1 edges
  std::uint32_t* shown = shown_.data();
  std::memcpy(shown, in, sizeof(std::uint32_t) * (n + 1));
  std::uint32_t* edges = shown + n + 1;
  const std::uint16_t* w = edge_weight_.data();
  int j = 0;
#ifdef __SSE2__
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(256);
  for (; j + 4 <= n; j += 4) {
    // Four weights, each repeated for its pixel's four channels.
    const __m128i w4 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(w + j));
    const __m128i w2 = _mm_unpacklo_epi16(w4, w4);
    const __m128i w_lo = _mm_unpacklo_epi32(w2, w2), w_hi = _mm_unpackhi_epi32(w2, w2);
    const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j));
    const __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + j + 1));
    const __m128i lo =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(left, zero), _mm_sub_epi16(full, w_lo)),
                      _mm_mullo_epi16(_mm_unpacklo_epi8(right, zero), w_lo));
    const __m128i hi =
        _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(left, zero), _mm_sub_epi16(full, w_hi)),
                      _mm_mullo_epi16(_mm_unpackhi_epi8(right, zero), w_hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(edges + j),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
#endif
  for (; j < n; ++j) edges[j] = blend(in[j], in[j + 1], w[j]);
  if (!run_start_.empty()) {
    spread_runs(shown, n + 1, out);
    return;
  }
  const int* pick = pick_.data();
  const int width = static_cast<int>(pick_.size());
  for (int i = 0; i < width; ++i) out[i] = shown[pick[i]];
}

// Each game pixel over its run of columns, four at a time, then its edge in
// the column after. Whatever a store writes past its run, the next pixel's
// run or edge writes over.
void frame_scaler::spread_runs(const std::uint32_t* shown, int frame_w, std::uint32_t* out) const {
  const std::uint32_t* edges = shown + frame_w;
  const int* start = run_start_.data();
  const int* length = run_length_.data();
  for (int j = 0; j < frame_w; ++j) {
    std::uint32_t* run = out + start[j];
    const int columns = length[j];
    const std::uint32_t edge = edges[j];
#ifdef __SSE2__
    const __m128i colour = _mm_set1_epi32(static_cast<int>(shown[j]));
    int done = 0;
    do {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(run + done), colour);
      done += 4;
    } while (done < columns);
#else
    for (int i = 0; i < columns; ++i) run[i] = shown[j];
#endif
    run[columns] = edge;
  }
}

void frame_scaler::scale(const std::uint32_t* frame, int frame_w, int frame_h, std::uint32_t* out, int out_w,
                         int out_h, int pitch_pixels, const letterbox& box) {
  prepare(frame_w, frame_h, box);
  // The bars stay black from one frame to the next on the same surface.
  const surface_place place{out, out_w, out_h, pitch_pixels, box};
  if (!(place == cleared_)) {
    clear_bars(out, out_w, out_h, pitch_pixels, box);
    cleared_ = place;
  }
  widened_source_[0] = widened_source_[1] = -1;  // a new frame
  for (int py = 0; py < box.height; ++py) {
    std::uint32_t* row = out + static_cast<long>(box.y + py) * pitch_pixels + box.x;
    const std::uint32_t* upper = widened_row(frame, frame_w, rows_.a[py]);
    const int w = rows_.w[py];
    write_row(upper, w == 0 ? upper : widened_row(frame, frame_w, rows_.b[py]), row, box.width, w);
  }
#ifdef __SSE2__
  _mm_sfence();
#endif
}
