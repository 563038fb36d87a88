#include "placement.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Below this a scale leaves nothing worth drawing (and cannot be inverted).
constexpr double min_scale = 1e-6;
// Keeps bounding boxes of wild positions inside int range.
constexpr double coord_limit = 1e9;

int clamp_to_int(double v) {
  return static_cast<int>(std::clamp(v, -coord_limit, coord_limit));
}

std::int64_t to_fixed_step(double v) {
  return std::llround(std::ldexp(v, placement::frac_bits));
}

std::int64_t to_fixed_point(double v) {
  return static_cast<std::int64_t>(std::floor(std::ldexp(v, placement::frac_bits)));
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) {  // b > 0
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// Steps k >= 0 for which start + k * step stays in [0, limit], as [lo, hi].
void steps_within(std::int64_t start, std::int64_t step, std::int64_t limit,
                  std::int64_t& lo, std::int64_t& hi) {
  constexpr std::int64_t forever = std::int64_t{1} << 40;
  if (step < 0) {  // mirror: walk start .. downwards as limit - start upwards
    start = limit - start;
    step = -step;
  }
  if (step == 0) {
    lo = 0;
    hi = (start >= 0 && start <= limit) ? forever : -1;
    return;
  }
  lo = start >= 0 ? 0 : -floor_div(start, step);
  hi = start > limit ? -1 : floor_div(limit - start, step);
}

}  // namespace

bool placement::clip_row(int py, int& x0, int& x1, std::int64_t& u, std::int64_t& v) const {
  locate(x0, py, u, v);
  std::int64_t u_lo, u_hi, v_lo, v_hi;
  steps_within(u, du_dx, (std::int64_t{width} << frac_bits) - 1, u_lo, u_hi);
  steps_within(v, dv_dx, (std::int64_t{height} << frac_bits) - 1, v_lo, v_hi);
  const std::int64_t lo = std::max(u_lo, v_lo);
  const std::int64_t hi = std::min({u_hi, v_hi, std::int64_t{x1} - x0});
  if (lo > hi) return false;
  u += lo * du_dx;
  v += lo * dv_dx;
  x1 = x0 + static_cast<int>(hi);
  x0 += static_cast<int>(lo);
  return true;
}

void exact_cos_sin(double degrees, double& c, double& s) {
  double turn = std::fmod(degrees, 360.0);
  if (turn < 0) turn += 360.0;
  if (turn == 0) { c = 1; s = 0; return; }
  if (turn == 90) { c = 0; s = 1; return; }
  if (turn == 180) { c = -1; s = 0; return; }
  if (turn == 270) { c = 0; s = -1; return; }
  const double rad = turn * std::numbers::pi / 180.0;
  c = std::cos(rad);
  s = std::sin(rad);
}

placement place_image(const image& img, double x, double y,
                      float rotation, float scale_x, float scale_y) {
  placement p;
  p.width = img.width;
  p.height = img.height;
  const double sx = scale_x, sy = scale_y;
  if (img.width <= 0 || img.height <= 0 || !(std::fabs(sx) >= min_scale) ||
      !(std::fabs(sy) >= min_scale) || !std::isfinite(x) || !std::isfinite(y))
    return p;
  double c, s;
  exact_cos_sin(rotation, c, s);
  const double hx = img.handle_x, hy = img.handle_y;

  // Forward: screen = pos + R * S * (local - handle). Bounding box of the frame.
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  for (int corner = 0; corner < 4; ++corner) {
    const double lx = ((corner & 1) ? img.width : 0) - hx;
    const double ly = ((corner & 2) ? img.height : 0) - hy;
    const double px = x + c * sx * lx - s * sy * ly;
    const double py = y + s * sx * lx + c * sy * ly;
    min_x = std::min(min_x, px); max_x = std::max(max_x, px);
    min_y = std::min(min_y, py); max_y = std::max(max_y, py);
  }
  // A pixel is a candidate when its centre lies in the box; one pixel of
  // slack each way, the exact test is made per pixel.
  p.x_lo = clamp_to_int(std::floor(min_x - 0.5)) - 1;
  p.x_hi = clamp_to_int(std::ceil(max_x - 0.5)) + 1;
  p.y_lo = clamp_to_int(std::floor(min_y - 0.5)) - 1;
  p.y_hi = clamp_to_int(std::ceil(max_y - 0.5)) + 1;

  // Back: local = handle + S^-1 * R^-1 * (screen - pos).
  p.du_dx = to_fixed_step(c / sx);
  p.du_dy = to_fixed_step(s / sx);
  p.dv_dx = to_fixed_step(-s / sy);
  p.dv_dy = to_fixed_step(c / sy);
  p.ref_x = clamp_to_int(std::floor(x));
  p.ref_y = clamp_to_int(std::floor(y));
  const double dx = p.ref_x + 0.5 - x, dy = p.ref_y + 0.5 - y;
  p.u_ref = to_fixed_point(hx + (c * dx + s * dy) / sx);
  p.v_ref = to_fixed_point(hy + (-s * dx + c * dy) / sy);
  // Fixed-point walks must not overflow anywhere in the box (only absurd
  // scale ratios come near).
  const double reach = std::max({std::fabs(p.x_lo - p.ref_x), std::fabs(p.x_hi - p.ref_x),
                                  std::fabs(p.y_lo - p.ref_y), std::fabs(p.y_hi - p.ref_y)}) + 1;
  const double step = std::max(1 / std::fabs(sx), 1 / std::fabs(sy));
  if (std::ldexp(2 * reach * step + std::fabs(hx) + std::fabs(hy), placement::frac_bits) > 0x1p62)
    return p;
  p.visible = true;
  return p;
}
