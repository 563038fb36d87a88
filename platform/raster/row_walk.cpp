#include "platform/raster/row_walk.h"

namespace {

// Below this every value met is far from overflowing, however many rows are
// walked, and a double's estimate of a quotient is off by one or two at most.
constexpr std::int64_t safe_size = std::int64_t{1} << 50;

bool safe(std::int64_t a) { return a > -safe_size && a < safe_size; }

// n = quot * d + rem with 0 <= rem < d, from an estimate of n / d.
void floor_divide(std::int64_t n, std::int64_t d, double inverse, std::int64_t& quot, std::int64_t& rem) {
  quot = static_cast<std::int64_t>(static_cast<double>(n) * inverse);
  rem = n - quot * d;
  while (rem < 0) {
    --quot;
    rem += d;
  }
  while (rem >= d) {
    ++quot;
    rem -= d;
  }
}

}  // namespace

void row_walk::stepped_floor::set(std::int64_t n, std::int64_t divisor, double inverse,
                                  std::int64_t quot_step, std::int64_t rem_step) {
  d = divisor;
  floor_divide(n, d, inverse, q, r);
  step_q = quot_step;
  step_r = rem_step;
}

bool row_walk::start(const placement& p, int py, int x0, int x1) {
  if (p.du_dx == 0 || p.dv_dx == 0) return false;
  std::int64_t u, v;
  p.locate(x0, py, u, v);
  const std::int64_t u_from = u - p.u_min, v_from = v - p.v_min;
  const std::int64_t u_limit = p.u_max - p.u_min, v_limit = p.v_max - p.v_min;
  if (!safe(u_from) || !safe(v_from) || !safe(u_limit) || !safe(v_limit) || !safe(p.du_dx) ||
      !safe(p.dv_dx) || !safe(p.du_dy) || !safe(p.dv_dy))
    return false;
  // Pixel k of the row is inside when 0 <= from + k * a <= limit, where a is
  // the step along the row and from moves by b a row. Both ends share the
  // divisor |a| and the step of their numerators.
  const auto ends = [](std::int64_t from, std::int64_t limit, std::int64_t a, std::int64_t b,
                       double inverse_a, stepped_floor& low, stepped_floor& high) {
    const bool rising = a > 0;
    const std::int64_t d = rising ? a : -a;
    const double inverse = rising ? inverse_a : -inverse_a;
    std::int64_t quot_step, rem_step;
    floor_divide(rising ? -b : b, d, inverse, quot_step, rem_step);
    // Rising: ceil(-from / a) <= k <= floor((limit - from) / a); falling:
    // ceil((from - limit) / -a) <= k <= floor(from / -a).
    low.set(rising ? a - 1 - from : from - limit - a - 1, d, inverse, quot_step, rem_step);
    high.set(rising ? limit - from : from, d, inverse, quot_step, rem_step);
  };
  ends(u_from, u_limit, p.du_dx, p.du_dy, p.inv_du_dx, u_low_, u_high_);
  ends(v_from, v_limit, p.dv_dx, p.dv_dy, p.inv_dv_dx, v_low_, v_high_);
  u_row_ = u;
  v_row_ = v;
  du_dx_ = p.du_dx;
  dv_dx_ = p.dv_dx;
  du_dy_ = p.du_dy;
  dv_dy_ = p.dv_dy;
  last_ = std::int64_t{x1} - x0;
  x0_ = x0;
  return true;
}
