#include "platform/raster/row_walk.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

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

namespace {

// floor(n / d) and ceil(n / d) for d > 0, by integer division alone.
std::int64_t floor_div(std::int64_t n, std::int64_t d) { return n / d - (n % d != 0 && n < 0); }
std::int64_t ceil_div(std::int64_t n, std::int64_t d) { return -floor_div(-n, d); }

// The run of row py among the pixels x0..x1 worked out directly from the
// placement: pixel x0 + k lands at u + k * du_dx, v + k * dv_dx, so the ends
// are the exact quotients of the distances to the frame's edges. Counts in
// edges the rows with a pixel of x0..x1 landing on an edge or one unit
// outside it, where a quotient is whole and an estimate off by one shows.
found_run run_by_division(const placement& p, int py, int x0, int x1, int& edges) {
  std::int64_t u, v;
  p.locate(x0, py, u, v);
  const std::int64_t last = std::int64_t{x1} - x0;
  std::int64_t first = 0, end = last;
  bool on_edge = false;
  const auto narrow = [&](std::int64_t at, std::int64_t step, std::int64_t min, std::int64_t max) {
    // min <= at + k * step <= max
    if (step > 0) {
      first = std::max(first, ceil_div(min - at, step));
      end = std::min(end, floor_div(max - at, step));
    } else {
      first = std::max(first, ceil_div(at - max, -step));
      end = std::min(end, floor_div(at - min, -step));
    }
    for (const std::int64_t edge : {min - 1, min, max, max + 1}) {
      const std::int64_t k = (edge - at) / step;
      on_edge |= (edge - at) % step == 0 && k >= 0 && k <= last;
    }
  };
  narrow(u, p.du_dx, p.u_min, p.u_max);
  narrow(v, p.dv_dx, p.v_min, p.v_max);
  edges += on_edge;
  if (first > end) return {};
  return {true, x0 + static_cast<int>(first), x0 + static_cast<int>(end), u + first * p.du_dx,
          v + first * p.dv_dx};
}

// Walks of the rows y0..y1 of the pixels x0..x1 against the direct runs;
// false after the first wrong row.
bool walk_matches_division(const placement& p, int y0, int y1, int x0, int x1, const std::string& what,
                           int& rows, int& edges) {
  row_walk walk;
  if (!walk.start(p, y0, x0, x1)) {
    ADD_FAILURE() << what << ": no walk from row " << y0;
    return false;
  }
  for (int py = y0; py <= y1; ++py, ++rows) {
    const found_run expected = run_by_division(p, py, x0, x1, edges);
    found_run got;
    got.some = walk.next(got.x0, got.x1, got.u, got.v);
    if (got.some == expected.some && (!got.some || (got.x0 == expected.x0 && got.x1 == expected.x1 &&
                                                    got.u == expected.u && got.v == expected.v)))
      continue;
    ADD_FAILURE() << what << ", walked from row " << y0 << " columns " << x0 << ".." << x1 << ", row " << py
                  << ": walked " << (got.some ? "" : "no run ") << got.x0 << ".." << got.x1 << " from ("
                  << got.u << "," << got.v << "), exactly " << (expected.some ? "" : "no run ") << expected.x0
                  << ".." << expected.x1 << " from (" << expected.u << "," << expected.v << ")";
    return false;
  }
  return true;
}

// Walks starting on every row of the placement: from every column a few rows
// down (an end's first quotient is worked out by division, the rest are
// stepped), and across the whole box down to its last row.
void walk_from_every_row_and_column(const placement& p, const std::string& what, int& rows, int& edges) {
  for (int y0 = p.y_lo; y0 <= p.y_hi; ++y0) {
    if (!walk_matches_division(p, y0, p.y_hi, p.x_lo, p.x_hi, what, rows, edges)) return;
    for (int x0 = p.x_lo + 1; x0 <= p.x_hi; ++x0)
      if (!walk_matches_division(p, y0, std::min(y0 + 2, p.y_hi), x0, p.x_hi, what, rows, edges)) return;
  }
}

}  // namespace

// Small turns, odd scales and positions on half pixels, with the handle on
// an edge or corner of the frame, put pixel centres on the frame's edges and
// a unit either side of them: there a run end is a whole quotient, which an
// estimate in floating point can miss by one. A walk from any row and column
// must still give the exact ends.
TEST(RowWalk, exact_ends_on_and_beside_the_edges_from_every_starting_row) {
  struct exact_case {
    float rotation, scale_x, scale_y, x, y, handle_x, handle_y;
  };
  // clang-format off
  const exact_case cases[] = {
    {0.01f, 3, 3, 20.5f, 15.5f, 0, 0},         {-0.01f, 3, 5, 20.5f, 15.5f, 24, 16},
    {0.5f, 5, 5, 30.5f, 20.5f, 0, 16},          {359.5f, 7, 7, 40.5f, 30.5f, 24, 0},
    {1, 3, -3, 20.5f, 20.5f, 0, 0},             {1, 1.0f / 3, 1.0f / 5, 6.5f, 5.5f, 0, 0},
    {10, 5, 3, 20.5f, 20.5f, 0, 8},             {30, 3, 7, 30.5f, 30.5f, 12, 0},
    {60, 1.0f / 7, 3, 20.5f, 20.5f, 0, 0},      {89.999f, 5, 7, 30.5f, 30.5f, 24, 0},
    {90.001f, 5, 1, 30.5f, 30.5f, 0, 0},        {179.999f, 3, 5, 20.5f, 20.5f, 0, 16},
    {200, 7, 3, 30.5f, 30.5f, 0, 0},            {270.001f, -5, 3, 30.5f, 30.5f, 24, 16},
    // Three or five steps of a third or a fifth are one unit short of a
    // pixel, so from a handle a pixel in from an edge they reach the edge.
    {0.001f, 3, 3, 20.5f, 20.5f, 23, 8},        {0.001f, -3, 5, 40.5f, 20.5f, 23, 1},
    {180.001f, 5, 3, 40.5f, 20.5f, 1, 15},      {89.999f, 3, -5, 20.5f, 40.5f, 12, 15},
    // Inside the frame and off the half pixels the ends rarely fall on edges.
    {45, 3, 3, 30.5f, 30.5f, 12, 8},            {-60, 3, 3, 30.25f, 30.75f, 11.5f, 7.5f},
  };
  // clang-format on
  image img(24, 16, 1, 0);
  int rows = 0, edges = 0;
  for (const exact_case& c : cases) {
    img.handle_x = c.handle_x;
    img.handle_y = c.handle_y;
    const placement p = place_image(img, c.x, c.y, c.rotation, c.scale_x, c.scale_y);
    ASSERT_TRUE(p.visible);
    std::ostringstream what;
    what << "turn " << c.rotation << " scale " << c.scale_x << "," << c.scale_y << " at " << c.x << "," << c.y
         << " handle " << c.handle_x << "," << c.handle_y;
    walk_from_every_row_and_column(p, what.str(), rows, edges);
  }
  EXPECT_GT(rows, 400000);
  EXPECT_GT(edges, 2000) << "the cases no longer put pixel centres on the frame's edges";
}

// The same over every combination of turns near and far from the quarter
// turns, odd scales and their inverses, and the handle at each corner of a
// small frame or a pixel in from it.
TEST(RowWalk, exact_ends_over_turns_odd_scales_and_corner_handles) {
  const float turns[] = {0.001f, -0.001f, 0.01f, -0.5f, 1, 30, 60, 89.999f, 90.001f, 179.999f, 200, 270.001f};
  const float scales[] = {3, 5, 7, 1.0f / 3, 1.0f / 5, 1.0f / 7, -3, 2.5f};
  image img(6, 4, 1, 0);
  int rows = 0, edges = 0;
  for (const float rotation : turns)
    for (const float scale_x : scales)
      for (const float scale_y : scales)
        for (int corner = 0; corner < 16; ++corner) {
          const float in_x[] = {0, 1, 5, 6}, in_y[] = {0, 1, 3, 4};
          img.handle_x = in_x[corner % 4];
          img.handle_y = in_y[corner / 4];
          const placement p = place_image(img, 20.5f, 20.5f, rotation, scale_x, scale_y);
          ASSERT_TRUE(p.visible);
          std::ostringstream what;
          what << "turn " << rotation << " scale " << scale_x << "," << scale_y << " handle " << img.handle_x
               << "," << img.handle_y;
          walk_from_every_row_and_column(p, what.str(), rows, edges);
          if (::testing::Test::HasFailure()) return;
        }
  EXPECT_GT(rows, 3000000);
  EXPECT_GT(edges, 50000) << "the cases no longer put pixel centres on the frame's edges";
}
