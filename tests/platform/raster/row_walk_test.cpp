#include "platform/raster/row_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "platform/raster/raster.h"

namespace {

struct found_run {
  bool some = false;
  int x0 = 0, x1 = -1;
  std::int64_t u = 0, v = 0;
};

// The pixels x0..x1 of row py whose centres land inside the frame, found
// one pixel at a time.
found_run run_by_pixels(const placement& p, int py, int x0, int x1) {
  found_run run;
  for (int px = x0; px <= x1; ++px) {
    std::int64_t u, v;
    p.locate(px, py, u, v);
    if (u < p.u_min || u > p.u_max || v < p.v_min || v > p.v_max) continue;
    if (!run.some) {
      run = {true, px, px, u, v};
    } else {
      EXPECT_EQ(run.x1, px - 1) << "a row's run has a gap";
      run.x1 = px;
    }
  }
  return run;
}

}  // namespace

// Walking down the rows finds, row after row, exactly the pixels that land
// inside: turns of every size (the quarter turns' zero steps are left to
// clip_row), flips, scales from tiny to large, run ends on pixel centres,
// and columns cut short as the frame's edges cut them.
TEST(row_walk, each_row_holds_exactly_the_pixels_that_land_inside) {
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  image img(40, 40, 1, 0);
  int runs = 0, walks = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    const bool exact = trial % 3 == 0;
    const float rotation = exact ? 45.0f * static_cast<float>(rng() % 8) : unit(rng) * 720 - 360;
    const float scale_x = exact ? std::ldexp(1.0f, static_cast<int>(rng() % 5) - 3) : 0.03f + unit(rng) * 4;
    const float scale_y = trial % 4 == 1 ? -scale_x : trial % 4 == 2 ? 0.05f + unit(rng) * 2 : scale_x;
    const float x =
        std::floor(unit(rng) * 80 - 10) + (exact ? 0.5f * static_cast<float>(rng() % 2) : unit(rng));
    const float y =
        std::floor(unit(rng) * 80 - 10) + (exact ? 0.5f * static_cast<float>(rng() % 2) : unit(rng));
    const pixel_box box{static_cast<int>(rng() % 10), static_cast<int>(rng() % 10),
                        20 + static_cast<int>(rng() % 20), 20 + static_cast<int>(rng() % 20)};
    img.handle_x = exact ? static_cast<float>(rng() % 40) : unit(rng) * 40;
    img.handle_y = exact ? static_cast<float>(rng() % 40) : unit(rng) * 40;
    double c, s;
    exact_cos_sin(rotation, c, s);
    const placement p = place_image(img, x, y, c, s, scale_x, scale_y, box);
    ASSERT_TRUE(p.visible);
    const int x0 = p.x_lo + static_cast<int>(rng() % 4), x1 = p.x_hi - static_cast<int>(rng() % 4);
    const int y0 = p.y_lo + static_cast<int>(rng() % 4);
    row_walk walk;
    if (!walk.start(p, y0, x0, x1)) {
      EXPECT_TRUE(p.du_dx == 0 || p.dv_dx == 0) << "trial " << trial;
      continue;
    }
    ++walks;
    for (int py = y0; py <= p.y_hi; ++py) {
      const found_run expected = run_by_pixels(p, py, x0, x1);
      found_run got;
      got.some = walk.next(got.x0, got.x1, got.u, got.v);
      ASSERT_EQ(got.some, expected.some) << "trial " << trial << " row " << py;
      if (!got.some) continue;
      ++runs;
      ASSERT_EQ(got.x0, expected.x0) << "trial " << trial << " row " << py;
      ASSERT_EQ(got.x1, expected.x1) << "trial " << trial << " row " << py;
      ASSERT_EQ(got.u, expected.u) << "trial " << trial << " row " << py;
      ASSERT_EQ(got.v, expected.v) << "trial " << trial << " row " << py;
    }
  }
  EXPECT_GT(walks, 2000);
  EXPECT_GT(runs, 50000);
}
