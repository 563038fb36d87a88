// Our sine and cosine: correctly rounded (checked against values worked out
// to 80 digits), close to the system's everywhere the game turns, and free
// of quadrant and sign slips.
#include "platform/raster/trig.h"

#include "platform/platform.h"
#include "platform/raster/placement.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

namespace {

struct reference {
  float degrees;
  double sine;
  double cosine;
};

// Each angle as the game turns it (a float of degrees, then radians in
// double); the expected values are the exact sine and cosine rounded to the
// nearest double. Several are angles where a library's result is off by
// its last bit.
const reference references[] = {
    {0.5f, 0x1.1df37c4954c21p-7, 0x1.fffb02599c9cdp-1},
    {1.0f, 0x1.1df0b2b89dd1ep-6, 0x1.ffec097f5af8ap-1},
    {30.0f, 0x1.fffffffffffffp-2, 0x1.bb67ae8584cabp-1},
    {44.000511169433594f, 0x1.63ab1a6505ee5p-1, 0x1.704c7e7655f5ep-1},
    {44.00308609008789f, 0x1.63af5719c0f96p-1, 0x1.704866e876334p-1},
    {45.0f, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
    {89.98999786376953f, 0x1.ffffff7d1ca63p-1, 0x1.6e19aac5e230ep-13},
    {90.0000991821289f, 0x1.fffffffffcb49p-1, -0x1.d0ad2c7bb8684p-20},
    {135.6999969482422f, 0x1.6596b17b5ac18p-1, -0x1.6e6f45eaf0c42p-1},
    {180.5f, -0x1.1df37c4954ba1p-7, -0x1.fffb02599c9cdp-1},
    {270.25f, -0x1.fffec0960384ep-1, 0x1.1df42eae298d5p-8},
    {300.0099182128906f, -0x1.bb5c55dbba673p-1, 0x1.0013a604d2e1dp-1},
    {300.02850341796875f, -0x1.bb47109f38ef2p-1, 0x1.0038762568553p-1},
    {359.8999938964844f, -0x1.c98e271de9295p-10, 0x1.ffffcce330096p-1},
    {1000.25f, -0x1.f7d42eaca5cf0p-1, 0x1.6c6daa62c164dp-3},
    {-37.5f, -0x1.37af93f9513eap-1, 0x1.963268b572492p-1},
    {-300.0462646484375f, 0x1.bb32b9f192e83p-1, 0x1.005ba2cdcf24dp-1},
};

double radians(float degrees) { return degrees * std::numbers::pi / 180.0; }

class trig_reference_test : public ::testing::TestWithParam<reference> {};

TEST_P(trig_reference_test, is_the_exact_value_rounded) {
  const reference& r = GetParam();
  EXPECT_EQ(steady_sin(radians(r.degrees)), r.sine) << std::hexfloat << steady_sin(radians(r.degrees));
  EXPECT_EQ(steady_cos(radians(r.degrees)), r.cosine) << std::hexfloat << steady_cos(radians(r.degrees));
}

INSTANTIATE_TEST_SUITE_P(angles, trig_reference_test, ::testing::ValuesIn(references),
                         [](const ::testing::TestParamInfo<reference>& test_case) {
                           return "index_" + std::to_string(test_case.index);
                         });

// Within one unit in the last place of the system's own results over many
// turns, and odd / even as sine and cosine are.
TEST(trig, agrees_with_the_system_to_the_last_bit_and_keeps_symmetry) {
  long differing = 0, total = 0;
  for (float degrees = -1080.0f; degrees < 1080.0f; degrees += 0.0137f) {
    const double x = radians(degrees);
    const double s = steady_sin(x), c = steady_cos(x);
    ASSERT_LE(std::fabs(s - std::sin(x)), std::fabs(std::nextafter(s, 2.0) - s)) << degrees;
    ASSERT_LE(std::fabs(c - std::cos(x)), std::fabs(std::nextafter(c, 2.0) - c)) << degrees;
    ASSERT_EQ(steady_sin(-x), -s) << degrees;
    ASSERT_EQ(steady_cos(-x), c) << degrees;
    differing += (s != std::sin(x)) + (c != std::cos(x));
    total += 2;
  }
  // A last-bit difference is rare: only next to a halfway point.
  EXPECT_LT(differing * 100, total) << differing << " of " << total;
}

// The quick sum rounds exactly as the full one: at every float angle the game
// turns by in a band of turns, at random angles far out, and next to the
// quarter turns where the reduced angle is tiny.
TEST(trig, quick_sum_rounds_as_the_full_series_everywhere) {
  const auto same = [](double x) {
    ASSERT_EQ(steady_sin(x), full_series_sin(x)) << std::hexfloat << x;
    ASSERT_EQ(steady_cos(x), full_series_cos(x)) << std::hexfloat << x;
  };
  for (const reference& r : references) same(radians(r.degrees));
  for (float degrees = 40.0f; degrees < 50.0f;) {  // every 37th float
    same(radians(degrees));
    for (int step = 0; step < 37; ++step) degrees = std::nextafter(degrees, 90.0f);
  }
  std::mt19937_64 random(17);
  std::uniform_real_distribution<double> far(-1e5, 1e5);
  for (int i = 0; i < 100000; ++i) same(far(random));
  for (int k = -64; k <= 64; ++k)
    for (int ulps = -40; ulps <= 40; ++ulps) {
      double x = k * (std::numbers::pi / 2);
      for (int u = 0; u < std::abs(ulps); ++u) x = std::nextafter(x, ulps < 0 ? -1e9 : 1e9);
      same(x);
    }
}

TEST(trig, quarter_turns_and_non_finite_angles) {
  EXPECT_EQ(steady_sin(0.0), 0.0);
  EXPECT_EQ(steady_cos(0.0), 1.0);
  EXPECT_EQ(steady_sin(std::numbers::pi / 2), 1.0);
  EXPECT_EQ(steady_cos(std::numbers::pi), -1.0);
  EXPECT_TRUE(std::isnan(steady_sin(INFINITY)));
  EXPECT_TRUE(std::isnan(steady_cos(NAN)));
}

// Cosine and sine worked out together share one reduction: each must be the
// value worked out alone, bit for bit, in every quarter turn and at the edges.
TEST(trig, both_at_once_give_the_values_of_each_alone) {
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
  };
  std::vector<double> angles = {0.0, -0.0, 1e-300, -1e-300, INFINITY, -INFINITY, NAN, 1e22, -1e22};
  for (int q = -64; q <= 64; ++q) {
    const double edge = q * std::numbers::pi / 4;
    angles.insert(angles.end(), {edge, std::nextafter(edge, 1e9), std::nextafter(edge, -1e9)});
  }
  std::mt19937_64 rng(5);
  std::uniform_real_distribution<double> wide(-1e5, 1e5), near(-7.0, 7.0);
  for (int i = 0; i < 20000; ++i) angles.push_back(i % 2 ? wide(rng) : near(rng));
  for (const double x : angles) {
    double c = 0, s = 0;
    steady_cos_sin(x, c, s);
    ASSERT_TRUE(same(c, steady_cos(x))) << x;
    ASSERT_TRUE(same(s, steady_sin(x))) << x;
  }
}

// The game's sine and cosine in degrees remember their last answer: asked the
// same again, or something else in between, they give the steady value of the
// angle asked, down to the sign of a zero.
TEST(trig, degrees_give_the_steady_value_whatever_was_asked_before) {
  const auto same = [](double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
  };
  for (const double degrees :
       {30.0, 30.0, 0.0, -0.0, -0.0, 0.0, 1e-300, 30.0, 390.0, double{NAN}, double{NAN}, 725.25, 725.25}) {
    const double rad = degrees * std::numbers::pi / 180.0;
    const double s = sin_deg(degrees), c = cos_deg(degrees);
    EXPECT_TRUE(same(s, steady_sin(rad))) << degrees;
    EXPECT_TRUE(same(c, steady_cos(rad))) << degrees;
  }
}

// Whole-degree turns are looked up rather than worked out each time; the
// values must be the ones any other turn would get, in every winding.
TEST(trig, whole_degree_turns_draw_with_the_same_values_as_any_other) {
  for (int d = -720; d <= 720; ++d) {
    if (d % 90 == 0) continue;
    const int turn = ((d % 360) + 360) % 360;
    const double rad = turn * std::numbers::pi / 180.0;
    double c = 0, s = 0;
    exact_cos_sin(d, c, s);
    ASSERT_EQ(c, steady_cos(rad)) << d;
    ASSERT_EQ(s, steady_sin(rad)) << d;
  }
  double c = 0, s = 0;
  exact_cos_sin(-1e-30, c, s);  // wraps to a whole turn
  EXPECT_EQ(c, steady_cos(2 * std::numbers::pi));
  EXPECT_EQ(s, steady_sin(2 * std::numbers::pi));
  exact_cos_sin(37.5, c, s);
  EXPECT_EQ(c, steady_cos(37.5 * std::numbers::pi / 180.0));
}

}  // namespace
