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

#include "platform/raster/draw_call.h"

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
#ifdef __SSE2__
  // The weights of four pixels' alphas, one 32-bit lane each: the same
  // single-precision multiply, add and truncation as of(), four at once.
  __m128i four(__m128i a) const {
    if (opacity == 1.0f) return a;  // (int)(1 * A + 0.5) is A
    const __m128 scaled = _mm_mul_ps(_mm_set1_ps(opacity), _mm_cvtepi32_ps(a));
    return _mm_cvttps_epi32(_mm_add_ps(scaled, _mm_set1_ps(0.5f)));
  }
#endif
};

#ifdef __SSE2__
// Four pixels at a time: each pixel's channels in 16-bit lanes, two pixels to
// a register, worked with the same integer rules as the scalar code above.
namespace wide {

// (v + 127) / 255 is ((v + 128) * 257) >> 16 for every v up to 255 * 255
// (checked for each such v by the tests).
inline __m128i div255_rounded(__m128i v) {
  return _mm_mulhi_epu16(_mm_add_epi16(v, _mm_set1_epi16(128)), _mm_set1_epi16(257));
}

// The source colours of four pixels as 16-bit lanes (pixels 0-1, 2-3), alpha lane 0.
template <bool White>
inline void colours(const tint<White>& t, __m128i s, __m128i& lo, __m128i& hi) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rgb = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(rgb_bits)));
  lo = _mm_unpacklo_epi8(rgb, zero);
  hi = _mm_unpackhi_epi8(rgb, zero);
  if constexpr (!White) {
    const __m128i by =
        _mm_set_epi16(0, static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b), 0,
                      static_cast<short>(t.r), static_cast<short>(t.g), static_cast<short>(t.b));
    lo = div255_rounded(_mm_mullo_epi16(lo, by));
    hi = div255_rounded(_mm_mullo_epi16(hi, by));
  }
}

// Per-pixel weights (one 32-bit lane each) spread over each pixel's four lanes.
inline void spread_weights(__m128i w, __m128i& lo, __m128i& hi) {
  const __m128i w16 = _mm_packs_epi32(w, w);           // w0 w1 w2 w3 w0 w1 w2 w3
  const __m128i pairs = _mm_unpacklo_epi16(w16, w16);  // w0 w0 w1 w1 w2 w2 w3 w3
  lo = _mm_unpacklo_epi32(pairs, pairs);
  hi = _mm_unpackhi_epi32(pairs, pairs);
}

inline __m128i load(const std::uint32_t* d) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(d)); }
inline void store(std::uint32_t* d, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v); }
inline __m128i alphas(__m128i s) { return _mm_srli_epi32(s, 24); }
inline bool all_clear(__m128i a) {
  return _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF;
}

}  // namespace wide
#endif

// Mask: A >= 128 writes the tinted colour, opacity plays no part.
template <bool White>
struct mask_op {
  tint<White> t;
  void operator()(std::uint32_t& d, std::uint32_t s) const {
    if (alpha_of(s) >= 128) d = t.colour(s);
  }
#ifdef __SSE2__
  __m128i mix(__m128i dst, __m128i s) const {
    const __m128i drawn = _mm_srai_epi32(s, 31);  // all ones where A >= 128
    __m128i c;
    if constexpr (White) {
      c = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(rgb_bits)));
    } else {
      __m128i lo, hi;
      wide::colours(t, s, lo, hi);
      c = _mm_packus_epi16(lo, hi);
    }
    return _mm_or_si128(_mm_and_si128(drawn, c), _mm_andnot_si128(drawn, dst));
  }
  void four(std::uint32_t* d, __m128i s) const {
    // A white copy is two logic operations: testing for an empty group costs
    // more than it saves on the title's mostly opaque pictures.
    if constexpr (!White)
      if (_mm_movemask_epi8(_mm_srai_epi32(s, 31)) == 0) return;
    wide::store(d, mix(wide::load(d), s));
  }
#endif
};

template <class Op>
constexpr bool is_mask = false;
template <bool White>
constexpr bool is_mask<mask_op<White>> = true;

// A row of source pixels masked onto black: the frame's pixels are not read.
template <bool White>
void mask_over_black(const mask_op<White>& op, std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
#ifdef __SSE2__
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    __m128i c;
    if constexpr (White) {
      c = _mm_and_si128(src, _mm_set1_epi32(static_cast<int>(rgb_bits)));
    } else {
      __m128i lo, hi;
      wide::colours(op.t, src, lo, hi);
      c = _mm_packus_epi16(lo, hi);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_and_si128(_mm_srai_epi32(src, 31), c));
  }
#endif
  for (; i < n; ++i) d[i] = alpha_of(s[i]) >= 128 ? op.t.colour(s[i]) : 0;
}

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
#ifdef __SSE2__
  // A weight of 0 leaves a pixel as it was: (d * 255 + 127) / 255 is d.
  void four(std::uint32_t* d, __m128i s) const {
    if (wide::all_clear(wide::alphas(s))) return;
    wide::store(d, mix(wide::load(d), s));
  }
  __m128i mix(__m128i dst, __m128i s) const {
    const __m128i a = wide::alphas(s);
    const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    const __m128i clear = _mm_cmpeq_epi32(a, _mm_setzero_si128());
    if (_mm_movemask_epi8(_mm_or_si128(opaque, clear)) == 0xFFFF) return mix_masked(dst, s, opaque);
    __m128i c_lo, c_hi, w_lo, w_hi;
    wide::colours(t, s, c_lo, c_hi);
    wide::spread_weights(w.four(a), w_lo, w_hi);
    return weigh(dst, c_lo, c_hi, w_lo, w_hi);
  }
  // (c * w + d * (255 - w) + 127) / 255 for four pixels.
  static __m128i weigh(__m128i dst, __m128i c_lo, __m128i c_hi, __m128i w_lo, __m128i w_hi) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    const __m128i d_lo = _mm_unpacklo_epi8(dst, zero), d_hi = _mm_unpackhi_epi8(dst, zero);
    const __m128i lo = wide::div255_rounded(
        _mm_add_epi16(_mm_mullo_epi16(c_lo, w_lo), _mm_mullo_epi16(d_lo, _mm_sub_epi16(full, w_lo))));
    const __m128i hi = wide::div255_rounded(
        _mm_add_epi16(_mm_mullo_epi16(c_hi, w_hi), _mm_mullo_epi16(d_hi, _mm_sub_epi16(full, w_hi))));
    return _mm_packus_epi16(lo, hi);
  }
  // Every alpha 0 or 255, as in every masked picture: the opaque pixels all
  // take the one weight of A = 255, the rest stay as they are.
  __m128i mix_masked(__m128i dst, __m128i s, __m128i opaque) const {
    __m128i blended;
    if (White && w.full == 255) {
      blended = _mm_and_si128(s, _mm_set1_epi32(static_cast<int>(rgb_bits)));  // a plain copy
    } else {
      __m128i c_lo, c_hi;
      wide::colours(t, s, c_lo, c_hi);
      const __m128i weight = _mm_set1_epi16(static_cast<short>(w.full));
      blended = weigh(dst, c_lo, c_hi, weight, weight);
    }
    return _mm_or_si128(_mm_and_si128(opaque, blended), _mm_andnot_si128(opaque, dst));
  }
#endif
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
#ifdef __SSE2__
  void four(std::uint32_t* d, __m128i s) const {
    if (wide::all_clear(wide::alphas(s))) return;
    wide::store(d, mix(wide::load(d), s));
  }
  __m128i mix(__m128i dst, __m128i s) const {
    __m128i c_lo, c_hi, w_lo, w_hi;
    wide::colours(t, s, c_lo, c_hi);
    wide::spread_weights(w.four(wide::alphas(s)), w_lo, w_hi);
    const __m128i add = _mm_packus_epi16(wide::div255_rounded(_mm_mullo_epi16(c_lo, w_lo)),
                                         wide::div255_rounded(_mm_mullo_epi16(c_hi, w_hi)));
    return _mm_adds_epu8(dst, add);
  }
#endif
};

// White light at full opacity over a picture whose colours are already
// weighed by their alpha, (c * A + 127) / 255 with A zeroed: a saturating add
// gives exactly what light_op<true> gives over the plain picture.
struct weighed_light_op {
  static std::uint32_t weigh(std::uint32_t s) {
    return gather(div255_rounded(spread(s & rgb_bits) * weight(1.0f)(alpha_of(s))));
  }
  void operator()(std::uint32_t& d, std::uint32_t s) const {
    std::uint64_t sum = spread(d) + spread(s);
    sum |= ((sum >> 8) & lane_ones) * 0xFF;  // a lane past 255 fills up
    d = gather(sum);
  }
#ifdef __SSE2__
  __m128i mix(__m128i dst, __m128i s) const { return _mm_adds_epu8(dst, s); }
  void four(std::uint32_t* d, __m128i s) const { wide::store(d, mix(wide::load(d), s)); }
#endif
};

#ifdef __SSE2__
// The last one to three pixels (n) of a row, worked four at once in a
// register: the missing sources are fully transparent, which leaves a pixel
// as it was in every mode. (Gathered in memory, the group would wait for its
// pixels' separate stores before it could be loaded.)
template <class Op, class Fetch>
void blend_tail(const Op& op, std::uint32_t* d, int n, Fetch&& fetch) {
  const auto as_int = [](std::uint32_t v) { return static_cast<int>(v); };
  const std::uint32_t s0 = fetch();
  const std::uint32_t s1 = n > 1 ? fetch() : 0;
  const std::uint32_t s2 = n > 2 ? fetch() : 0;
  const __m128i dst = _mm_set_epi32(0, n > 2 ? as_int(d[2]) : 0, n > 1 ? as_int(d[1]) : 0, as_int(d[0]));
  const __m128i out = op.mix(dst, _mm_set_epi32(0, as_int(s2), as_int(s1), as_int(s0)));
  d[0] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(out));
  if (n > 1) d[1] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 4)));
  if (n > 2) d[2] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(out, 8)));
}
#endif

// A row of source pixels over a row of the frame.
template <class Op>
void blend_row(const Op& op, std::uint32_t* d, const std::uint32_t* s, int n) {
  int i = 0;
#ifdef __SSE2__
  for (; i + 4 <= n; i += 4) op.four(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
  if (i < n) blend_tail(op, d + i, n - i, [&] { return s[i++]; });
#else
  for (; i < n; ++i) op(d[i], s[i]);
#endif
}

// A row of the frame over source pixels fetched one by one (fetch(k) gives
// the k-th), four at a time where SSE2 is there.
template <class Op, class Fetch>
void blend_fetched(const Op& op, std::uint32_t* d, int n, Fetch&& fetch) {
  int i = 0;
#ifdef __SSE2__
  for (; i + 4 <= n; i += 4) {
    const std::uint32_t s0 = fetch(), s1 = fetch(), s2 = fetch(), s3 = fetch();
    op.four(d + i, _mm_set_epi32(static_cast<int>(s3), static_cast<int>(s2), static_cast<int>(s1),
                                 static_cast<int>(s0)));
  }
  if (i < n) blend_tail(op, d + i, n - i, fetch);
#else
  for (; i < n; ++i) op(d[i], fetch());
#endif
}

// Under alpha and light blending an opacity whose full weight rounds to 0
// weighs every pixel at 0, which leaves the frame as it was. (A masked
// picture ignores the opacity.)
inline bool shows_nothing(const draw_state& st) {
  const float opacity = std::clamp(st.alpha, 0.0f, 1.0f);
  return (st.blend == 3 || st.blend == 4) && opacity >= 0.0f && weight(opacity).full == 0;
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
  if (st.r >= 255 && st.g >= 255 && st.b >= 255) with_mode(st.blend, tint<true>{}, opacity, body);
  else with_mode(st.blend, tint<false>{channel(st.r), channel(st.g), channel(st.b)}, opacity, body);
}

}  // namespace pixel_ops
