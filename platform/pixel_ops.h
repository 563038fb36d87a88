// How one source pixel (0xAARRGGBB) meets one frame pixel (0x00RRGGBB) under
// each blend mode, tint and opacity. The three channels are worked at once in
// 16-bit lanes of a 64-bit word; every result is exact to the per-channel
// integer rules.
#pragma once

#include <algorithm>
#include <cstdint>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "raster.h"

namespace pixel_ops {

constexpr std::uint32_t rgb_bits = 0x00FFFFFF;
constexpr std::uint64_t lane_ones = 0x0000000100010001;
constexpr std::uint64_t lane_bytes = 0x000000FF00FF00FF;

inline std::uint32_t alpha_of(std::uint32_t s) { return s >> 24; }

// 0x00RRGGBB <-> 0x0000'00RR'00GG'00BB.
inline std::uint64_t spread(std::uint32_t p) {
  return (p & 0xFF) | (std::uint64_t{p & 0xFF00} << 8) | (std::uint64_t{p & 0xFF0000} << 16);
}
inline std::uint32_t gather(std::uint64_t lanes) {
  return static_cast<std::uint32_t>((lanes & 0xFF) | ((lanes >> 8) & 0xFF00) | ((lanes >> 16) & 0xFF0000));
}

// (v + 127) / 255 in every lane, for lanes up to 255 * 255.
inline std::uint64_t div255_rounded(std::uint64_t v) {
  v += 127 * lane_ones;
  return ((v + lane_ones + ((v >> 8) & lane_bytes)) >> 8) & lane_bytes;
}

// The source colour scaled by the drawing colour: (s * t + 127) / 255.
// White leaves the colour as it is, so it gets its own path.
template <bool White>
struct tint {
  std::uint64_t r = 255, g = 255, b = 255;
  std::uint64_t lanes(std::uint32_t s) const {
    if constexpr (White) {
      return spread(s & rgb_bits);
    } else {
      const std::uint64_t l = spread(s);
      return div255_rounded((l & 0xFF) * b | ((l >> 16 & 0xFF) * g) << 16 | ((l >> 32 & 0xFF) * r) << 32);
    }
  }
  std::uint32_t colour(std::uint32_t s) const {
    if constexpr (White) return s & rgb_bits;
    else return gather(lanes(s));
  }
};

// Coverage A under the opacity: (int)(opacity * A + 0.5f), with the common
// A = 255 worked out once.
struct weight {
  float opacity;
  std::uint32_t full;
  explicit weight(float o) : opacity(o), full(of(255)) {}
  std::uint32_t of(std::uint32_t a) const {
    return static_cast<std::uint32_t>(opacity * static_cast<float>(a) + 0.5f);
  }
  std::uint32_t operator()(std::uint32_t a) const { return a == 255 ? full : of(a); }
};

// Mask: A >= 128 writes the tinted colour, opacity plays no part.
template <bool White>
struct mask_op {
  tint<White> t;
  void operator()(std::uint32_t& d, std::uint32_t s) const {
    if (alpha_of(s) >= 128) d = t.colour(s);
  }
};

// Alpha: (c * w + d * (255 - w) + 127) / 255.
template <bool White>
struct alpha_op {
  tint<White> t;
  weight w;
  void operator()(std::uint32_t& d, std::uint32_t s) const {
    const std::uint32_t a = alpha_of(s);
    if (a == 0) return;
    const std::uint64_t wt = w(a);
    d = gather(div255_rounded(t.lanes(s) * wt + spread(d) * (255 - wt)));
  }
};

// Light: d + (c * w + 127) / 255, saturating at 255.
template <bool White>
struct light_op {
  tint<White> t;
  weight w;
  void operator()(std::uint32_t& d, std::uint32_t s) const {
    const std::uint32_t a = alpha_of(s);
    if (a == 0) return;
    std::uint64_t sum = spread(d) + div255_rounded(t.lanes(s) * w(a));
    sum |= ((sum >> 8) & lane_ones) * 0xFF;  // a lane past 255 fills up
    d = gather(sum);
  }
};

// A row of source pixels over a row of the frame.
template <class Op>
void blend_row(const Op& op, std::uint32_t* d, const std::uint32_t* s, int n) {
  for (int i = 0; i < n; ++i) op(d[i], s[i]);
}

// The plain picture copy (backdrop, panels, untinted sprites) is the most
// common row of all; four pixels at a time where SSE2 is there.
inline void blend_row(const mask_op<true>& op, std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
#ifdef __SSE2__
  const __m128i rgb = _mm_set1_epi32(static_cast<int>(rgb_bits));
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i drawn = _mm_srai_epi32(src, 31);  // all ones where A >= 128
    const __m128i out = _mm_or_si128(_mm_and_si128(drawn, _mm_and_si128(src, rgb)),
                                     _mm_andnot_si128(drawn, dst));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) op(d[i], s[i]);
}

template <bool White, class Body>
void with_mode(int blend, const tint<White>& t, float opacity, Body&& body) {
  switch (blend) {
    case 3: body(alpha_op<White>{t, weight(opacity)}); break;
    case 4: body(light_op<White>{t, weight(opacity)}); break;
    default: body(mask_op<White>{t}); break;
  }
}

// Calls body with the operation of the state's blend mode and tint, so each
// inner loop is compiled once per kind and never branches on the mode.
template <class Body>
void with_blend(const draw_state& st, Body&& body) {
  const auto channel = [](int v) { return static_cast<std::uint64_t>(std::clamp(v, 0, 255)); };
  const float opacity = std::clamp(st.alpha, 0.0f, 1.0f);
  if (st.r >= 255 && st.g >= 255 && st.b >= 255)
    with_mode(st.blend, tint<true>{}, opacity, body);
  else
    with_mode(st.blend, tint<false>{channel(st.r), channel(st.g), channel(st.b)}, opacity, body);
}

}  // namespace pixel_ops
