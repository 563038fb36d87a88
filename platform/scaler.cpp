/*
 * Scales a frame of 32-bit pixels into a letterboxed picture, keeping pixel edges sharp at sizes
 * that are no whole multiple. scale hands whole multiples to present_scaled; for other sizes
 * prepare works out, per output column and row, which two source pixels to mix and by how much.
 * Source rows are widened into two kept rows, and output rows are copied or blended from those,
 * which relies on going top to bottom.
 */
#include "platform/scaler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Blends two 0x00RRGGBB pixels, w of 256 parts of b; red and blue together.
inline std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
  const std::uint32_t v = 256 - w;
  // Red and blue lie 16 bits apart and a weighed channel is at most 255 * 256 = 65280, so neither
  // runs into the other. Channels 200 and 100 at w 64 give (200 * 192 + 100 * 64) >> 8 = 175.
  const std::uint32_t rb = (((a & 0xFF00FFu) * v + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const std::uint32_t g = (((a & 0x00FF00u) * v + (b & 0x00FF00u) * w) >> 8) & 0x00FF00u;
  return rb | g;
}

// A whole row at one weight; four pixels a step where SSE2 is there.
void blend_rows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int pixels, int w) {
  int i = 0;
#ifdef __SSE2__
  const __m128i wb = _mm_set1_epi16(static_cast<short>(w));
  const __m128i wa = _mm_set1_epi16(static_cast<short>(256 - w));
  const __m128i zero = _mm_setzero_si128();
  for (; i + 4 <= pixels; i += 4) {
    const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    // Each channel is at most 255 * 256 once weighed: it fits 16 bits.
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(pa, zero), wa),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(pb, zero), wb));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(pa, zero), wa),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(pb, zero), wb));
    // The shift must be the unsigned one: 65280 would be negative as a signed 16-bit number. After
    // it no channel exceeds 255, so the pack clips nothing.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
#endif
  for (; i < pixels; ++i) out[i] = blend(a[i], b[i], static_cast<std::uint32_t>(w));
}

}  // namespace

letterbox place_frame(int window_w, int window_h, int frame_w, int frame_h, scaling_mode mode) {
  if (mode == scaling_mode::whole) return letterbox::fit(window_w, window_h, frame_w, frame_h, true);
  const letterbox filled = letterbox::fit(window_w, window_h, frame_w, frame_h, false);
  // A filled height of 1000 against a whole one of 960 gives 9600 >= 9000, so whole is returned;
  // against 800 the filled one is.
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
  // Source 2 to target 3 gives k = 2 and step 4/3, so p is 0.17, 1.5 and 2.83: the first pixel
  // alone, an even mix (w = 128), the second alone.
  const double step = static_cast<double>(source) * k / target;
  for (int i = 0; i < target; ++i) {
    const double p = (i + 0.5) * step - 0.5;  // in the whole-scaled picture's pixels
    const double p0 = std::floor(p);
    const int left = static_cast<int>(p0), right = left + 1;
    const int sa = std::clamp(left < 0 ? 0 : left / k, 0, source - 1);
    const int sb = std::clamp(right / k, 0, source - 1);
    int w = static_cast<int>(std::lround((p - p0) * 256.0));
    if (sa == sb || w <= 0) w = 0;
    // A fraction that rounds up to 256 is the right-hand pixel alone; stored weights thus stay 0
    // to 255, and 0 means that only a is read.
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
  for (auto& row : widened_) row.assign(static_cast<std::size_t>(box.width), 0);
  widened_source_[0] = widened_source_[1] = -1;
}

// The pointer returned lasts until its slot is refilled. scale still holds the upper row while
// asking for the lower, which works because the slot with the smaller source row is refilled
// first.
const std::uint32_t* frame_scaler::widened_row(const std::uint32_t* frame, int frame_w, int source_row) {
  for (int i = 0; i < 2; ++i)
    if (widened_source_[i] == source_row) return widened_[i].data();
  // Replace the older of the two: rows are asked for top to bottom.
  const int slot = widened_source_[0] < widened_source_[1] ? 0 : 1;
  widened_source_[slot] = source_row;
  const std::uint32_t* in = frame + static_cast<long>(source_row) * frame_w;
  std::uint32_t* out = widened_[slot].data();
  const int n = static_cast<int>(columns_.a.size());
  const int* a = columns_.a.data();
  const int* b = columns_.b.data();
  const std::uint16_t* w = columns_.w.data();
  for (int i = 0; i < n; ++i) out[i] = w[i] == 0 ? in[a[i]] : blend(in[a[i]], in[b[i]], w[i]);
  return out;
}

void frame_scaler::scale(const std::uint32_t* frame, int frame_w, int frame_h, std::uint32_t* out, int out_w,
                         int out_h, int pitch_pixels, const letterbox& box) {
  const bool whole =
      box.width % frame_w == 0 && box.height % frame_h == 0 && box.width / frame_w == box.height / frame_h;
  if (whole) {
    present_scaled(frame, frame_w, frame_h, out, out_w, out_h, pitch_pixels, box);
    return;
  }
  prepare(frame_w, frame_h, box);
  // prepare returns early when the sizes are unchanged, yet the pixels may differ, so the kept
  // rows must be forgotten here.
  widened_source_[0] = widened_source_[1] = -1;  // a new frame
  for (int y = 0; y < out_h; ++y) {
    std::uint32_t* row = out + static_cast<long>(y) * pitch_pixels;
    const int py = y - box.y;
    if (py < 0 || py >= box.height) {
      std::memset(row, 0, sizeof(std::uint32_t) * out_w);
      continue;
    }
    // Both side bars are cleared on each picture row; the lengths need a box that lies within the
    // output's width.
    std::memset(row, 0, sizeof(std::uint32_t) * box.x);
    const int right = box.x + box.width;
    std::memset(row + right, 0, sizeof(std::uint32_t) * (out_w - right));
    const std::uint32_t* upper = widened_row(frame, frame_w, rows_.a[py]);
    const int w = rows_.w[py];
    if (w == 0) {
      std::memcpy(row + box.x, upper, sizeof(std::uint32_t) * box.width);
    } else {
      const std::uint32_t* lower = widened_row(frame, frame_w, rows_.b[py]);
      blend_rows(upper, lower, row + box.x, box.width, w);
    }
  }
}
