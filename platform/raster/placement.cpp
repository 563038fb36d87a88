#include "platform/raster/placement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>

#include "platform/raster/image.h"
#include "platform/raster/trig.h"

namespace {

// Below this a scale leaves nothing worth drawing (and cannot be inverted).
constexpr double min_scale = 1e-6;
// Keeps bounding boxes of wild positions inside int range.
constexpr double coord_limit = 1e9;

int clamp_to_int(double v) { return static_cast<int>(std::clamp(v, -coord_limit, coord_limit)); }

constexpr double fixed_one = 4294967296.0;  // 1 << frac_bits

std::int64_t to_fixed_step(double v) {
  const double f = v * fixed_one;
  return static_cast<std::int64_t>(f < 0 ? f - 0.5 : f + 0.5);
}

std::int64_t to_fixed_point(double v) { return static_cast<std::int64_t>(std::floor(v * fixed_one)); }

double inverse(std::int64_t step) { return step ? 1.0 / static_cast<double>(step) : 0.0; }

// Most turns in play are whole degrees (the ring's bees, the rockets'
// headings); our own sine and cosine are slow, so those are worked out once.
struct whole_degrees {
  std::array<double, 360> cosine{};
  std::array<double, 360> sine{};
  whole_degrees() {
    for (std::size_t d = 0; d < 360; ++d) {
      const double rad = static_cast<double>(d) * std::numbers::pi / 180.0;
      cosine[d] = steady_cos(rad);
      sine[d] = steady_sin(rad);
    }
  }
};

const whole_degrees& whole_degree_table() {
  static const whole_degrees table;
  return table;
}

}  // namespace

void exact_cos_sin(double degrees, double& c, double& s) {
  double turn = degrees >= 0.0 && degrees < 360.0 ? degrees : std::fmod(degrees, 360.0);  // fmod is slow
  if (turn < 0) turn += 360.0;
  if (turn == 0) {
    c = 1;
    s = 0;
    return;
  }
  if (turn == 90) {
    c = 0;
    s = 1;
    return;
  }
  if (turn == 180) {
    c = -1;
    s = 0;
    return;
  }
  if (turn == 270) {
    c = 0;
    s = -1;
    return;
  }
  // A tiny negative turn wraps to exactly 360, past the table's end.
  const double whole = std::floor(turn);
  if (whole == turn && whole < 360.0) {
    const auto& table = whole_degree_table();
    const auto at = static_cast<std::size_t>(whole);
    c = table.cosine[at];
    s = table.sine[at];
    return;
  }
  steady_cos_sin(turn * std::numbers::pi / 180.0, c, s);
}

placement place_image(const image& img, double x, double y, float rotation, float scale_x, float scale_y) {
  double c, s;
  exact_cos_sin(rotation, c, s);
  return place_image(img, x, y, c, s, scale_x, scale_y);
}

placement place_image(const image& img, double x, double y, double c, double s, float scale_x,
                      float scale_y) {
  return place_image(img, x, y, c, s, scale_x, scale_y, img.whole_frame());
}

placement place_image(const image& img, double x, double y, double c, double s, float scale_x, float scale_y,
                      const pixel_box& box) {
  placement p;
  const double sx = scale_x, sy = scale_y;
  if (img.width <= 0 || img.height <= 0 || !(std::fabs(sx) >= min_scale) || !(std::fabs(sy) >= min_scale) ||
      !std::isfinite(x) || !std::isfinite(y))
    return p;
  if (box.x0 < 0 || box.y0 < 0 || box.x1 >= img.width || box.y1 >= img.height || box.x1 < box.x0 ||
      box.y1 < box.y0)
    return p;
  p.u_min = std::int64_t{box.x0} << placement::frac_bits;
  p.u_max = (std::int64_t{box.x1 + 1} << placement::frac_bits) - 1;
  p.v_min = std::int64_t{box.y0} << placement::frac_bits;
  p.v_max = (std::int64_t{box.y1 + 1} << placement::frac_bits) - 1;
  if (!std::isfinite(c) || !std::isfinite(s)) return p;
  const double hx = img.handle_x, hy = img.handle_y;

  // Forward: screen = pos + R * S * (local - handle). Bounding box of the frame.
  double min_x = 1e300, max_x = -1e300, min_y = 1e300, max_y = -1e300;
  for (int corner = 0; corner < 4; ++corner) {
    const double lx = ((corner & 1) ? box.x1 + 1 : box.x0) - hx;
    const double ly = ((corner & 2) ? box.y1 + 1 : box.y0) - hy;
    const double px = x + c * sx * lx - s * sy * ly;
    const double py = y + s * sx * lx + c * sy * ly;
    min_x = std::min(min_x, px);
    max_x = std::max(max_x, px);
    min_y = std::min(min_y, py);
    max_y = std::max(max_y, py);
  }
  // A pixel is a candidate when its centre lies in the box, with a pixel of
  // slack each way; clip_row makes the exact test.
  p.x_lo = clamp_to_int(std::floor(min_x - 0.5)) - 1;
  p.x_hi = clamp_to_int(std::ceil(max_x - 0.5)) + 1;
  p.y_lo = clamp_to_int(std::floor(min_y - 0.5)) - 1;
  p.y_hi = clamp_to_int(std::ceil(max_y - 0.5)) + 1;

  // Back: local = handle + S^-1 * R^-1 * (screen - pos).
  p.du_dx = to_fixed_step(c / sx);
  p.du_dy = to_fixed_step(s / sx);
  p.dv_dx = to_fixed_step(-s / sy);
  p.dv_dy = to_fixed_step(c / sy);
  p.inv_du_dx = inverse(p.du_dx);
  p.inv_dv_dx = inverse(p.dv_dx);
  p.ref_x = clamp_to_int(std::floor(x));
  p.ref_y = clamp_to_int(std::floor(y));
  const double dx = p.ref_x + 0.5 - x, dy = p.ref_y + 0.5 - y;
  p.u_ref = to_fixed_point(hx + (c * dx + s * dy) / sx);
  p.v_ref = to_fixed_point(hy + (-s * dx + c * dy) / sy);
  // Fixed-point walks must not overflow anywhere in the box (only absurd
  // scale ratios come near).
  const double reach = std::max({std::fabs(p.x_lo - p.ref_x), std::fabs(p.x_hi - p.ref_x),
                                 std::fabs(p.y_lo - p.ref_y), std::fabs(p.y_hi - p.ref_y)}) +
                       1;
  const double step = std::max(1 / std::fabs(sx), 1 / std::fabs(sy));
  if ((2 * reach * step + std::fabs(hx) + std::fabs(hy)) * fixed_one > 0x1p62) return p;
  p.visible = true;
  return p;
}
