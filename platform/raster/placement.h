// Where a transformed image frame lands on screen, shared by drawing and
// collision so both cover exactly the same pixels.
#pragma once

#include <algorithm>
#include <cstdint>

struct image;

// Screen pixel (px, py) is covered when its centre, mapped back into the
// frame, lands inside it. The mapping back is kept in 32.32 fixed point:
// integer steps make it exact for quarter turns and power-of-two scales, and
// give the same local pixel whichever pixel a walk starts from.
struct placement {
  static constexpr int frac_bits = 32;

  bool visible = false;
  // Candidate screen pixels, inclusive: the transformed frame's bounding box.
  int x_lo = 0, x_hi = -1, y_lo = 0, y_hi = -1;
  // The local pixels that can show, in fixed point, inclusive: the frame, or
  // the part of it that is not fully transparent.
  std::int64_t u_min = 0, u_max = -1, v_min = 0, v_max = -1;
  // Local coordinates of the centre of screen pixel (ref_x, ref_y).
  std::int64_t u_ref = 0, v_ref = 0;
  int ref_x = 0, ref_y = 0;
  // Change of the local coordinates per screen pixel right and down.
  std::int64_t du_dx = 0, dv_dx = 0, du_dy = 0, dv_dy = 0;
  // 1 / du_dx and 1 / dv_dx (0 for a zero step), to find runs without dividing.
  double inv_du_dx = 0, inv_dv_dx = 0;

  // Local fixed-point coordinates of the centre of screen pixel (px, py).
  void locate(int px, int py, std::int64_t& u, std::int64_t& v) const {
    const std::int64_t ox = std::int64_t{px} - ref_x, oy = std::int64_t{py} - ref_y;
    u = u_ref + du_dx * ox + du_dy * oy;
    v = v_ref + dv_dx * ox + dv_dy * oy;
  }
  // Narrows the pixels x0..x1 of row py to those whose centres land inside
  // the frame (a frame is convex, so they are one run) and gives the local
  // coordinates at the new x0. False when none do (or the row leaves the
  // bounding box).
  bool clip_row(int py, int& x0, int& x1, std::int64_t& u, std::int64_t& v) const;
  static int whole(std::int64_t fixed) { return static_cast<int>(fixed >> frac_bits); }
};

// A rectangle of a frame's pixels, inclusive (empty when x1 < x0).
struct pixel_box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// Cosine and sine of an angle in degrees, exact for multiples of 90.
void exact_cos_sin(double degrees, double& c, double& s);

placement place_image(const image& img, double x, double y, float rotation, float scale_x, float scale_y);
// The same, for a caller that already has the rotation's cosine and sine.
placement place_image(const image& img, double x, double y, double c, double s, float scale_x, float scale_y);
// Only the frame's pixels inside box are placed (the rest must be fully
// transparent, so leaving them out changes nothing drawn).
placement place_image(const image& img, double x, double y, double c, double s, float scale_x, float scale_y,
                      const pixel_box& box);

// Finding a row's run is in the inner loop of every turned picture drawn, so
// it is inlined there.
namespace row_run {

// A row's run before its ends are narrowed.
constexpr double unbounded = 1e300;

// Narrows [lo, hi], real steps k along a row, to where start + k * step
// lies in [0, limit].
inline void narrow(std::int64_t start, std::int64_t step, double inv_step, std::int64_t limit, double& lo,
                   double& hi) {
  if (step == 0) {
    if (start < 0 || start > limit) hi = -unbounded;
    return;
  }
  const double a = static_cast<double>(-start) * inv_step;
  const double b = static_cast<double>(limit - start) * inv_step;
  lo = std::max(lo, std::min(a, b));
  hi = std::min(hi, std::max(a, b));
}

// Settles the run's ends from the estimates alone, when neither lies near a
// whole step. Within a million steps of the row's start an estimate is off
// the exact end by under 1e-9 steps (a few roundings of doubles), so one that
// is farther than `tiny` from every whole number rounds the way the exact end
// does. False leaves the ends to the exact test.
inline bool settle_ends(double lo, double hi, std::int64_t last, std::int64_t& first, std::int64_t& end) {
  constexpr double tiny = 1e-6, huge = 1e6;
  if (!(lo > -huge && hi < huge)) return false;
  if (lo < -tiny) {  // the exact end lies before the row's first pixel
    first = 0;
  } else {
    const auto below = static_cast<std::int64_t>(lo);  // lo is not negative past `tiny`
    const double part = lo - static_cast<double>(below);
    if (part < tiny || part > 1 - tiny) return false;
    first = below + 1;
  }
  if (hi > static_cast<double>(last) + tiny) {
    end = last;
  } else if (hi < -tiny) {
    end = -1;
  } else {
    const auto below = static_cast<std::int64_t>(hi);
    const double part = hi - static_cast<double>(below);
    if (part < tiny || part > 1 - tiny) return false;
    end = below;
  }
  return true;
}

}  // namespace row_run

[[gnu::always_inline]] inline bool placement::clip_row(int py, int& x0, int& x1, std::int64_t& u,
                                                       std::int64_t& v) const {
  if (x1 < x0 || py < y_lo || py > y_hi || x0 < x_lo || x1 > x_hi) return false;
  locate(x0, py, u, v);
  const std::int64_t u_limit = u_max - u_min, v_limit = v_max - v_min;
  const std::int64_t u_from = u - u_min, v_from = v - v_min;
  const auto in_frame = [&](std::int64_t k) {  // negatives wrap past the limits
    return static_cast<std::uint64_t>(u_from + k * du_dx) <= static_cast<std::uint64_t>(u_limit) &&
           static_cast<std::uint64_t>(v_from + k * dv_dx) <= static_cast<std::uint64_t>(v_limit);
  };
  // Estimate the run in floating point, then settle its ends with the exact
  // test; the frame is convex, so the covered pixels of a row are one run.
  const std::int64_t last = std::int64_t{x1} - x0;
  double lo = -row_run::unbounded, hi = row_run::unbounded;
  row_run::narrow(u_from, du_dx, inv_du_dx, u_limit, lo, hi);
  row_run::narrow(v_from, dv_dx, inv_dv_dx, v_limit, lo, hi);
  std::int64_t first = 0, end = 0;
  if (row_run::settle_ends(lo, hi, last, first, end)) {
    if (first > end) return false;
  } else {
    lo = std::max(lo, 0.0);
    hi = std::min(hi, static_cast<double>(last));
    if (lo > hi + 2) return false;
    first = static_cast<std::int64_t>(std::clamp(lo, 0.0, static_cast<double>(last)));
    end = static_cast<std::int64_t>(std::clamp(hi, 0.0, static_cast<double>(last)));
    for (; !in_frame(first); ++first)
      if (first >= last || first > end + 2) return false;
    while (first > 0 && in_frame(first - 1)) --first;
    end = std::max(end, first);
    while (!in_frame(end)) --end;
    while (end < last && in_frame(end + 1)) ++end;
  }
  u += first * du_dx;
  v += first * dv_dx;
  x1 = x0 + static_cast<int>(end);
  x0 += static_cast<int>(first);
  return true;
}
