// The runs of a turned or scaled picture's rows, one row after the next.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/raster/placement.h"

// Each end of a row's run is the floor of a quotient whose numerator moves
// by the same amount from one row to the next, so each end is kept as a
// quotient and remainder and stepped: no division and no rounding a row,
// and exactly the runs clip_row finds.
class row_walk {
 public:
  // For rows py, py + 1, ... of the pixels x0..x1, which must lie inside
  // the placement's box. False (and clip_row must serve) when a step along
  // the row is zero or the numbers are too large to step safely.
  bool start(const placement& p, int py, int x0, int x1);

  // The row's run and the local coordinates at its first pixel, as clip_row
  // gives them; false when the row has none. Moves on to the next row.
  bool next(int& x0, int& x1, std::int64_t& u, std::int64_t& v) {
    const std::int64_t first = std::max({std::int64_t{0}, u_low_.q, v_low_.q});
    const std::int64_t end = std::min({last_, u_high_.q, v_high_.q});
    const bool some = first <= end;
    if (some) {
      u = u_row_ + first * du_dx_;
      v = v_row_ + first * dv_dx_;
      x0 = x0_ + static_cast<int>(first);
      x1 = x0_ + static_cast<int>(end);
    }
    u_row_ += du_dy_;
    v_row_ += dv_dy_;
    u_low_.step();
    u_high_.step();
    v_low_.step();
    v_high_.step();
    return some;
  }

 private:
  // floor(n / d) for a numerator n that moves by s each row (d > 0).
  struct stepped_floor {
    std::int64_t q = 0, r = 0, d = 1, step_q = 0, step_r = 0;
    // quot_step and rem_step: the step s = quot_step * divisor + rem_step.
    void set(std::int64_t n, std::int64_t divisor, double inverse, std::int64_t quot_step,
             std::int64_t rem_step);
    void step() {  // without a branch: which way it goes is anyone's guess
      r += step_r - d;
      const std::int64_t under = r >> 63;  // -1 when the remainder stayed under d
      r += d & under;
      q += step_q + 1 + under;
    }
  };
  stepped_floor u_low_, u_high_, v_low_, v_high_;
  std::int64_t u_row_ = 0, v_row_ = 0, du_dx_ = 0, dv_dx_ = 0, du_dy_ = 0, dv_dy_ = 0, last_ = 0;
  int x0_ = 0;
};
