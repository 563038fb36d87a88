// Where the frame goes on screens and windows of every shape, how sharp the
// scaled picture stays, and that the pointer finds its game pixel again.
#include "platform/present/scaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct place_case {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores, as gtest requires.
  const char* name;
  int window_w, window_h;
  scaling_mode mode;
  letterbox expected;
};

// Expected boxes are x, y, width, height. Sharp on 1280x800 scales by 800/480, giving a width of
// 1066.67 cut to 1066, and x is (1280 - 1066) / 2 = 107. The two rows about a tenth sit either
// side of that limit: a height of 1000 is 1.04 times the 960 of factor 2, so the whole factor is
// kept, while 1080 is 1.125 times it, so the picture fills the height.
const place_case place_cases[] = {
    {"full_hd_sharp_fills_the_height", 1920, 1080, scaling_mode::sharp, {240, 0, 1440, 1080}},
    {"full_hd_whole_keeps_factor_2", 1920, 1080, scaling_mode::whole, {320, 60, 1280, 960}},
    {"wxga_sharp_fills_the_height", 1280, 800, scaling_mode::sharp, {107, 0, 1066, 800}},
    {"wxga_whole_is_the_frame_itself", 1280, 800, scaling_mode::whole, {320, 160, 640, 480}},
    {"hd_ready_sharp_fills_the_height", 1366, 768, scaling_mode::sharp, {171, 0, 1024, 768}},
    {"qhd_sharp_uses_the_exact_factor_3", 2560, 1440, scaling_mode::sharp, {320, 0, 1920, 1440}},
    {"within_a_tenth_sharp_takes_whole_pixels", 2048, 1000, scaling_mode::sharp, {384, 20, 1280, 960}},
    {"just_past_a_tenth_sharp_fills", 2048, 1080, scaling_mode::sharp, {304, 0, 1440, 1080}},
    {"tall_window_fills_the_width", 800, 1200, scaling_mode::sharp, {0, 300, 800, 600}},
    {"window_smaller_than_the_frame_shrinks", 600, 400, scaling_mode::whole, {33, 0, 533, 400}},
};

class place_frame_test : public ::testing::TestWithParam<place_case> {};

TEST_P(place_frame_test, puts_the_picture_centred_at_the_size_its_scaling_asks) {
  const place_case& c = GetParam();
  const letterbox box = place_frame(c.window_w, c.window_h, 640, 480, c.mode);
  EXPECT_EQ(box, c.expected) << box.x << "," << box.y << " " << box.width << "x" << box.height;
}

INSTANTIATE_TEST_SUITE_P(screens, place_frame_test, ::testing::ValuesIn(place_cases),
                         [](const auto& test) { return std::string(test.param.name); });

// The standard fixes the output of mt19937, so a seed gives the same frame on every platform and a
// failure can be repeated. The mask keeps the top byte zero, which lets whole pixels be compared
// with blends built from three channels.
std::vector<std::uint32_t> random_frame(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<std::uint32_t> frame(640 * 480);
  for (auto& p : frame) p = rng() & 0xFFFFFFu;
  return frame;
}

struct scaled {
  int w, h;
  letterbox box;
  std::vector<std::uint32_t> pixels;
};

// The surface starts as 0xFFFFFFFF, a value no test frame holds because their top byte is zero, so
// a pixel the scaler leaves unwritten shows up. Rows are packed, with a stride equal to the width,
// and each call has a new scaler, so nothing carries over from an earlier size.
scaled scale_to(const std::vector<std::uint32_t>& frame, int w, int h, scaling_mode mode) {
  scaled s{w, h, place_frame(w, h, 640, 480, mode),
           std::vector<std::uint32_t>(static_cast<std::size_t>(w) * h, 0xFFFFFFFFu)};
  frame_scaler scaler;
  scaler.scale(frame.data(), 640, 480, s.pixels.data(), w, h, w, s.box);
  return s;
}

int channel(std::uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

TEST(sharp_scaling, a_single_colour_stays_that_colour_to_the_edges_and_the_bars_are_black) {
  const std::vector<std::uint32_t> frame(640 * 480, 0x3C7FE1u);
  for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 800}, std::pair{1366, 768}}) {
    const scaled s = scale_to(frame, size.first, size.second, scaling_mode::sharp);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const bool inside =
            x >= s.box.x && x < s.box.x + s.box.width && y >= s.box.y && y < s.box.y + s.box.height;
        // Equality can be exact even where pixels are blended: mixing v with itself gives (v *
        // (256 - w) + v * w) >> 8, which is v again for any weight.
        ASSERT_EQ(s.pixels[y * s.w + x], inside ? 0x3C7FE1u : 0u)
            << size.first << "x" << size.second << " at " << x << "," << y;
      }
  }
}

TEST(sharp_scaling, every_picture_pixel_lies_between_the_game_pixels_under_it) {
  const auto frame = random_frame(3);
  const scaled s = scale_to(frame, 1920, 1080, scaling_mode::sharp);
  const auto cols = frame_scaler::sharp_taps(640, s.box.width);
  const auto rows = frame_scaler::sharp_taps(480, s.box.height);
  for (int py = 0; py < s.box.height; ++py)
    for (int px = 0; px < s.box.width; ++px) {
      const std::uint32_t out = s.pixels[(s.box.y + py) * s.w + s.box.x + px];
      // The four game pixels that the two column taps and two row taps select. Weighted means
      // rounded down cannot leave the range of these whole numbers, so the bounds below need no
      // tolerance.
      const std::uint32_t corners[] = {
          frame[rows.a[py] * 640 + cols.a[px]], frame[rows.a[py] * 640 + cols.b[px]],
          frame[rows.b[py] * 640 + cols.a[px]], frame[rows.b[py] * 640 + cols.b[px]]};
      for (int c = 0; c < 3; ++c) {
        int low = 255, high = 0;
        for (auto q : corners) low = std::min(low, channel(q, c)), high = std::max(high, channel(q, c));
        ASSERT_GE(channel(out, c), low) << px << "," << py;
        ASSERT_LE(channel(out, c), high) << px << "," << py;
      }
    }
}

// One channel of the blend the scaler is built on: w of 256 parts of b.
std::uint32_t blend_exactly(std::uint32_t a, std::uint32_t b, int w) {
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    // Rounds down: 100 and 200 with w = 64 give (19200 + 12800) >> 8 = 125. A weight of 0 returns
    // a unchanged.
    const int mixed = (channel(a, c) * (256 - w) + channel(b, c) * w) >> 8;
    out |= static_cast<std::uint32_t>(mixed) << (8 * c);
  }
  return out;
}

TEST(sharp_scaling, every_picture_pixel_is_the_row_blend_of_the_column_blends_of_its_taps) {
  const auto frame = random_frame(7);
  // 700x525 leaves some game pixels no column of their own, only edges.
  for (const auto& size :
       {std::pair{1920, 1080}, std::pair{1280, 800}, std::pair{1366, 768}, std::pair{1000, 700},
        std::pair{2560, 1440}, std::pair{600, 400}, std::pair{700, 525}, std::pair{3840, 2160}})
    for (const auto mode : {scaling_mode::sharp, scaling_mode::whole}) {
      const scaled s = scale_to(frame, size.first, size.second, mode);
      const auto cols = frame_scaler::sharp_taps(640, s.box.width);
      const auto rows = frame_scaler::sharp_taps(480, s.box.height);
      for (int py = 0; py < s.box.height; ++py)
        for (int px = 0; px < s.box.width; ++px) {
          // Columns are blended first, then the two results by row, and the order matters because
          // each step rounds down. With both weights 128, a top row of 1, 0 over a bottom row of
          // 1, 2 gives 0 and 1 across, then 0; blending down first would give 1 and 1, then 1.
          const auto across = [&](int row) {
            return blend_exactly(frame[row * 640 + cols.a[px]], frame[row * 640 + cols.b[px]], cols.w[px]);
          };
          ASSERT_EQ(s.pixels[(s.box.y + py) * s.w + s.box.x + px],
                    blend_exactly(across(rows.a[py]), across(rows.b[py]), rows.w[py]))
              << size.first << "x" << size.second << " at " << px << "," << py;
        }
    }
}

TEST(sharp_scaling, bars_are_black_on_every_new_surface_and_every_new_place) {
  const std::vector<std::uint32_t> frame(640 * 480, 0x3C7FE1u);
  // One scaler serves all three calls on purpose: anything it remembered about bars already
  // painted must not hold for another surface or another box.
  frame_scaler scaler;
  const auto bars_black = [](const std::vector<std::uint32_t>& out, int w, const letterbox& box) {
    // Probes the surface's first pixel and the one just left of the picture on its top row. This
    // needs box.x to be at least 1; both boxes used here have side bars, 240 and 320 wide.
    return out[static_cast<std::size_t>(box.y * w + box.x - 1)] == 0u && out[0] == 0u;
  };
  std::vector<std::uint32_t> first(1920 * 1080, 0xFFFFFFFFu), second(first);
  const letterbox sharp = place_frame(1920, 1080, 640, 480, scaling_mode::sharp);
  const letterbox whole = place_frame(1920, 1080, 640, 480, scaling_mode::whole);
  scaler.scale(frame.data(), 640, 480, first.data(), 1920, 1080, 1920, sharp);
  EXPECT_TRUE(bars_black(first, 1920, sharp));
  scaler.scale(frame.data(), 640, 480, second.data(), 1920, 1080, 1920, sharp);  // another surface
  EXPECT_TRUE(bars_black(second, 1920, sharp));
  // Made white again, or the black bars left by the first call would pass for newly painted ones.
  std::fill(first.begin(), first.end(), 0xFFFFFFFFu);
  scaler.scale(frame.data(), 640, 480, first.data(), 1920, 1080, 1920, whole);  // another place
  EXPECT_TRUE(bars_black(first, 1920, whole));
}

struct taps_case {
  const char* name;
  int source, target;
  int most_blended;  // at most one blended picture pixel per game pixel edge
};

// Enlarging has at most source - 1 blends, one for each edge between neighbouring game pixels, and
// a whole factor has none because the edges fall between picture pixels. For 480 down to 400 the
// bound equals the target, so any pixel may blend.
const taps_case taps_cases[] = {
    {"full_hd_width", 640, 1440, 639}, {"full_hd_height", 480, 1080, 479}, {"wxga_height", 480, 800, 479},
    {"four_k_height", 480, 2160, 479}, {"whole_factor_2", 480, 960, 0},    {"down_to_400", 480, 400, 400},
};

class sharp_taps_test : public ::testing::TestWithParam<taps_case> {};

TEST_P(sharp_taps_test, walk_the_game_pixels_in_order_and_blend_only_at_their_edges) {
  const taps_case& c = GetParam();
  const auto t = frame_scaler::sharp_taps(c.source, c.target);
  ASSERT_EQ(t.a.size(), static_cast<std::size_t>(c.target));
  EXPECT_EQ(t.a.front(), 0);
  // The last game pixel may be reached through either tap, hence the larger of the two.
  EXPECT_EQ(std::max(t.a.back(), t.b.back()), c.source - 1);
  int blended = 0;
  std::vector<bool> shown(static_cast<std::size_t>(c.source), false);
  for (int i = 0; i < c.target; ++i) {
    if (i > 0) {
      EXPECT_GE(t.a[i], t.a[i - 1]) << i;
    }
    EXPECT_TRUE(t.b[i] == t.a[i] || t.b[i] == t.a[i] + 1) << i;
    // A weight of 256 would be b alone, which is written as that pixel in a with weight 0.
    EXPECT_LT(t.w[i], 256) << i;
    blended += t.w[i] != 0;
    shown[t.a[i]] = true;
    // With weight 0 the second tap adds nothing to the picture, so it does not count as shown.
    if (t.w[i]) shown[t.b[i]] = true;
  }
  EXPECT_LE(blended, c.most_blended);
  // Only enlarging has room for each game pixel, so shrinking is let off this check.
  if (c.target >= c.source) {
    EXPECT_EQ(std::count(shown.begin(), shown.end(), false), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(sizes, sharp_taps_test, ::testing::ValuesIn(taps_cases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(sharp_scaling, a_whole_factor_copies_game_pixels_exactly) {
  const auto frame = random_frame(5);
  struct whole_case {
    int w, h;
    scaling_mode mode;
    int factor;
  };
  // Factor 3; and factor 1, in a larger surface and filling one exactly.
  for (const whole_case c :
       {whole_case{2560, 1440, scaling_mode::sharp, 3}, whole_case{1280, 800, scaling_mode::whole, 1},
        whole_case{640, 480, scaling_mode::sharp, 1}}) {
    const scaled s = scale_to(frame, c.w, c.h, c.mode);
    ASSERT_EQ(s.box.width, 640 * c.factor);
    // Steps of 7 and 5 share no divisor with factor 3, so the samples fall on every position
    // inside the 3x3 blocks while testing far fewer pixels. Integer division finds the source: at
    // factor 3, picture column 5 shows game column 1.
    for (int y = s.box.y; y < s.box.y + s.box.height; y += 7)
      for (int x = s.box.x; x < s.box.x + s.box.width; x += 5)
        ASSERT_EQ(s.pixels[y * s.w + x], frame[((y - s.box.y) / c.factor) * 640 + (x - s.box.x) / c.factor])
            << c.w << "x" << c.h << " at " << x << "," << y;
  }
}

TEST(pointer_mapping, every_game_pixel_comes_back_from_its_window_pixel_on_every_screen) {
  for (const auto& size : {std::pair{1280, 800}, std::pair{1920, 1080}, std::pair{1366, 768},
                           std::pair{640, 480}, std::pair{1000, 700}, std::pair{600, 400}})
    for (const auto mode : {scaling_mode::sharp, scaling_mode::whole}) {
      const letterbox box = place_frame(size.first, size.second, 640, 480, mode);
      // Below 640 columns, several game pixels share a window pixel and cannot all come back;
      // 600x400, with a picture 533 wide, is passed over here.
      if (box.width < 640) continue;  // a shrunken picture cannot show every game pixel
      for (int gy = 0; gy < 480; gy += 3)
        for (int gx = 0; gx < 640; gx += 3) {
          int wx = 0, wy = 0, bx = 0, by = 0;
          box.to_window(gx, gy, 640, 480, wx, wy);
          box.to_game(wx, wy, 640, 480, bx, by);
          ASSERT_EQ(bx, gx) << size.first << "x" << size.second << " game " << gx << "," << gy;
          ASSERT_EQ(by, gy) << size.first << "x" << size.second << " game " << gx << "," << gy;
        }
    }
}

}  // namespace
