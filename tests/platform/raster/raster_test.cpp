#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <utility>
#include <vector>

#include "platform/raster/pixel_ops.h"
#include "platform/raster/raster.h"

namespace {

// A frame of raw 0xAARRGGBB pixels, row by row.
image raw_image(int w, int h, const std::vector<std::uint32_t>& argb) {
  image img(w, h, 1, 0);
  img.frames[0].assign(argb.begin(), argb.end());
  return img;
}

void fill(raster& r, std::uint32_t rgb) {
  for (int i = 0; i < r.width() * r.height(); ++i) r.pixels()[i] = rgb;
}

std::vector<std::uint32_t> row(const raster& r, int y, int x0, int count) {
  std::vector<std::uint32_t> out;
  for (int x = x0; x < x0 + count; ++x) out.push_back(r.pixel(x, y));
  return out;
}

int lit_count(const raster& r) {
  int n = 0;
  for (int i = 0; i < r.width() * r.height(); ++i) n += r.pixels()[i] != 0;
  return n;
}

// ---- image and mask ------------------------------------------------------------

TEST(raster_image, new_frames_are_transparent_and_the_mask_keys_on_pure_black) {
  image masked(3, 1, 2, 1);
  for (const auto& frame : masked.frames)
    for (std::uint32_t p : frame) EXPECT_EQ(p, 0u);
  masked.frames[1] = {0x000000, 0x010000, 0x7F123456};
  masked.apply_mask(1);
  EXPECT_EQ(masked.frames[1], (frame_pixels{0x00000000, 0xFF010000, 0xFF123456}));

  image plain = raw_image(2, 1, {0x000000, 0x000001});
  plain.apply_mask(0);
  EXPECT_EQ(plain.frames[0], (frame_pixels{0xFF000000, 0xFF000001}));
}

TEST(raster_image, frames_made_in_memory_a_drawn_image_gave_back_are_blank_too) {
  for (int round = 0; round < 3; ++round) {
    image img(32, 32, 2, 0);
    for (const auto& frame : img.frames)
      EXPECT_EQ(std::count(frame.begin(), frame.end(), 0u), 32 * 32) << "round " << round;
    for (auto& frame : img.frames) std::fill(frame.begin(), frame.end(), 0xFFFFFFFFu);
  }
}

// ---- blend modes ---------------------------------------------------------------

struct blend_case {
  const char* name;
  int blend;
  bool tinted;
  std::vector<std::uint32_t> expected;
};

void PrintTo(const blend_case& c, std::ostream* os) { *os << c.name; }

class raster_blend_test : public ::testing::TestWithParam<blend_case> {};

// Source: a masked black pixel (A 0), a near-black and a coloured opaque pixel,
// then glyph-like coverage 128 and 127; opacity 0.25, so w = 64 for the opaque
// pixels and 32 for the coverage ones. Tinted by (150, 200, 130) the colours
// become (1, 1, 1), (118, 78, 25) and (150, 200, 130).
TEST_P(raster_blend_test, tints_and_blends_each_pixel_by_the_mode) {
  image img(5, 1, 1, 1);
  img.frames[0] = {0x000000, 0x010101, 0xC86432, 0, 0};
  img.apply_mask(0);
  img.frames[0][3] = 0x80FFFFFF;
  img.frames[0][4] = 0x7FFFFFFF;

  raster r(8, 2);
  const std::vector<std::uint32_t> background = {0x506070, 0x506070, 0xF06070, 0x204060, 0x204060};
  for (int x = 0; x < 5; ++x) r.pixels()[x] = background[x];
  r.state.blend = GetParam().blend;
  if (GetParam().tinted) {
    r.state.r = 150;
    r.state.g = 200;
    r.state.b = 130;
  }
  r.state.alpha = 0.25f;
  r.draw_image(img, 0, 0, 0);
  EXPECT_EQ(row(r, 0, 0, 5), GetParam().expected);
  EXPECT_EQ(row(r, 1, 0, 8), std::vector<std::uint32_t>(8, 0u));
}

INSTANTIATE_TEST_SUITE_P(
    modes, raster_blend_test,
    ::testing::Values(
        // Mask: opacity ignored, A >= 128 written as the tinted colour.
        blend_case{"mask_tinted", 1, true, {0x506070, 0x010101, 0x764E19, 0x96C882, 0x204060}},
        blend_case{"mask", 1, false, {0x506070, 0x010101, 0xC86432, 0xFFFFFF, 0x204060}},
        // Any unknown mode draws as mask.
        blend_case{"unknown_mode_as_mask", 2, true, {0x506070, 0x010101, 0x764E19, 0x96C882, 0x204060}},
        // Alpha: (c*w + d*(255-w) + 127) / 255, e.g. red (118*64 + 240*191 + 127)/255 = 209.
        blend_case{"alpha_tinted", 3, true, {0x506070, 0x3C4854, 0xD15B5A, 0x2F5164, 0x2F5164}},
        blend_case{"alpha", 3, false, {0x506070, 0x3C4854, 0xE66160, 0x3C5874, 0x3C5874}},
        // Light: d + (c*w + 127)/255, saturating at 255 (red of the third pixel).
        blend_case{"light_tinted", 4, true, {0x506070, 0x506070, 0xFF7476, 0x335970, 0x335970}},
        blend_case{"light", 4, false, {0x506070, 0x506070, 0xFF797D, 0x406080, 0x406080}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(raster_blend_opacity, full_opacity_alpha_copies_and_zero_opacity_leaves_the_frame) {
  const image img = raw_image(1, 1, {0xFF804020});
  raster r(2, 1);
  fill(r, 0x112233);
  r.state.blend = 3;
  r.state.alpha = 0.0f;
  r.draw_image(img, 0, 0, 0);
  EXPECT_EQ(r.pixel(0, 0), 0x112233u);
  r.state.alpha = 7.0f;  // clamped to 1
  r.draw_image(img, 0, 0, 0);
  EXPECT_EQ(r.pixel(0, 0), 0x804020u);
  EXPECT_EQ(r.pixel(1, 0), 0x112233u);
  r.state.blend = 1;  // a masked picture shows whatever the opacity
  r.state.alpha = 0.0f;
  r.draw_image(img, 1, 0, 0);
  EXPECT_EQ(r.pixel(1, 0), 0x804020u);
}

// Every coverage from 0 to 255, four pixels at a time and one by one, under
// opacities whose weights round differently; the expected pixel is worked
// per channel from the rules, w = (int)(opacity * A + 0.5f).
TEST(raster_blend_opacity, every_coverage_weighs_by_the_rounded_opacity) {
  constexpr int count = 256 + 3;  // a ragged end for the one-by-one path
  std::vector<std::uint32_t> source(count);
  for (int i = 0; i < count; ++i) source[i] = static_cast<std::uint32_t>(i % 256) << 24 | 0xF08010;
  const image img = raw_image(count, 1, source);
  const auto channel = [](std::uint32_t p, int shift) { return (p >> shift) & 0xFF; };
  // 0.0019 weighs even full coverage at 0, so the picture is passed over;
  // 0.002 weighs it at 1, and must still be drawn.
  for (const float opacity : {0.0f, 0.0019f, 0.002f, 0.25f, 0.3f, 0.7f, 0.999f, 1.0f}) {
    for (const int blend : {3, 4}) {
      for (const float rotation : {0.0f, 180.0f}) {  // straight copy, then the walked path
        SCOPED_TRACE(testing::Message()
                     << "opacity " << opacity << " blend " << blend << " turn " << rotation);
        raster r(count, 1);
        fill(r, 0x305070);
        r.state.blend = blend;
        r.state.alpha = opacity;
        r.state.rotation = rotation;
        r.draw_image(img, rotation == 0.0f ? 0.0f : static_cast<float>(count), rotation == 0.0f ? 0.0f : 1.0f,
                     0);
        for (int x = 0; x < count; ++x) {
          const int i = rotation == 0.0f ? x : count - 1 - x;
          const std::uint32_t a = static_cast<std::uint32_t>(i % 256);
          const std::uint32_t w = static_cast<std::uint32_t>(opacity * static_cast<float>(a) + 0.5f);
          std::uint32_t expected = 0;
          for (const int shift : {0, 8, 16}) {
            const std::uint32_t c = channel(source[i], shift), d = channel(0x305070, shift);
            const std::uint32_t out = a == 0       ? d
                                      : blend == 3 ? (c * w + d * (255 - w) + 127) / 255
                                                   : std::min(255u, d + (c * w + 127) / 255);
            expected |= out << shift;
          }
          ASSERT_EQ(r.pixel(x, 0), expected) << "pixel " << x << " coverage " << a;
        }
      }
    }
  }
}

#ifdef __SSE2__
// Eight lanes at a time over every product a blend can make, 0 to 255 * 255.
TEST(raster_blend_rounding, four_pixels_at_once_divide_every_product_by_255_rounded) {
  for (int first = 0; first <= 255 * 255; first += 8) {
    alignas(16) std::uint16_t in[8], out[8];
    for (int k = 0; k < 8; ++k) in[k] = static_cast<std::uint16_t>(std::min(first + k, 255 * 255));
    _mm_store_si128(reinterpret_cast<__m128i*>(out),
                    pixel_ops::wide::div255_rounded(_mm_load_si128(reinterpret_cast<const __m128i*>(in))));
    for (int k = 0; k < 8; ++k) ASSERT_EQ(out[k], (in[k] + 127) / 255) << "product " << in[k];
  }
}
#endif

// A masked picture's pixels are clear or opaque, so groups of four often
// hold no other alpha: every opaque one weighs the same, tinted or not, in a
// straight copy and on the walked path.
TEST(raster_blend_opacity, masked_pictures_weigh_every_opaque_pixel_by_the_rounded_opacity) {
  constexpr int count = 64 + 3;
  std::vector<std::uint32_t> source(count), under(count);
  for (int i = 0; i < count; ++i) {
    const bool opaque = (i / 4 + i / 9) % 3 != 0 && i % 13 != 5;  // whole groups and mixed ones
    source[i] = (opaque ? 0xFF000000u : 0u) | static_cast<std::uint32_t>(i * 0x030507 + 0x102030) % 0x1000000;
    under[i] = static_cast<std::uint32_t>(i * 0x0B0A09 + 0x405060) % 0x1000000;
  }
  const image img = raw_image(count, 1, source);
  const auto channel = [](std::uint32_t p, int shift) { return (p >> shift) & 0xFF; };
  for (const float opacity : {0.3f, 0.999f, 1.0f}) {
    for (const bool tinted : {false, true}) {
      for (const float rotation : {0.0f, 180.0f}) {
        SCOPED_TRACE(testing::Message()
                     << "opacity " << opacity << " tinted " << tinted << " turn " << rotation);
        raster r(count, 1);
        for (int x = 0; x < count; ++x) r.pixels()[x] = under[x];
        r.state.blend = 3;
        r.state.alpha = opacity;
        r.state.rotation = rotation;
        if (tinted) {
          r.state.r = 150;
          r.state.g = 200;
          r.state.b = 130;
        }
        r.draw_image(img, rotation == 0.0f ? 0.0f : static_cast<float>(count), rotation == 0.0f ? 0.0f : 1.0f,
                     0);
        const std::uint32_t w = static_cast<std::uint32_t>(opacity * 255.0f + 0.5f);
        for (int x = 0; x < count; ++x) {
          const int i = rotation == 0.0f ? x : count - 1 - x;
          std::uint32_t expected = 0;
          for (const int shift : {0, 8, 16}) {
            const std::uint32_t tint = !tinted ? 255 : shift == 16 ? 150 : shift == 8 ? 200 : 130;
            const std::uint32_t c = (channel(source[i], shift) * tint + 127) / 255,
                                d = channel(under[x], shift);
            const std::uint32_t out = source[i] >> 24 == 0 ? d : (c * w + d * (255 - w) + 127) / 255;
            expected |= out << shift;
          }
          ASSERT_EQ(r.pixel(x, 0), expected) << "pixel " << x;
        }
      }
    }
  }
}

// White light at full opacity is drawn from a copy of the picture weighed by
// its alpha: a picture written since, or one of many drawn in a frame drawn
// behind the caller, must still show its own pixels.
TEST(raster_blend_opacity, white_light_shows_each_pictures_pixels_as_they_are_when_drawn) {
  image img = raw_image(2, 1, {0x80FF0000, 0xFF00FF00});
  raster r(4, 2);
  r.state.blend = 4;
  r.state.rotation = 180;  // the walked path
  r.draw_image(img, 2, 1, 0);
  EXPECT_EQ(row(r, 0, 0, 2), (std::vector<std::uint32_t>{0x00FF00, 0x800000}));
  img.pixels(0)[1] = 0xFF0000FF;
  r.cls();
  r.draw_image(img, 2, 1, 0);
  EXPECT_EQ(row(r, 0, 0, 2), (std::vector<std::uint32_t>{0x0000FF, 0x800000}));

  std::vector<image> many;
  for (std::uint32_t i = 0; i < 9; ++i) many.push_back(raw_image(1, 1, {0xFF000000 | (i + 1) * 0x0A0B0C}));
  raster behind(9, 1);
  behind.draw_in_bands(true);
  behind.state = r.state;
  for (int i = 0; i < 9; ++i)
    behind.draw_image(many[static_cast<std::size_t>(i)], static_cast<float>(i + 1), 1, 0);
  behind.finish_later();
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(behind.pixel(i, 0), static_cast<std::uint32_t>(i + 1) * 0x0A0B0C) << "picture " << i;
}

// ---- placement: rotation, scale, handle ----------------------------------------

// A 4x2 picture whose every pixel has its own colour.
std::uint32_t colour_of(int u, int v) {
  return static_cast<std::uint32_t>((u + 1) * 40) << 16 | static_cast<std::uint32_t>((v + 1) * 60) << 8 |
         0x30;
}

image numbered_image() {
  image img(4, 2, 1, 1);
  for (int v = 0; v < 2; ++v)
    for (int u = 0; u < 4; ++u) img.frames[0][v * 4 + u] = colour_of(u, v);
  img.apply_mask(0);
  return img;
}

struct landing {
  int u, v, x, y;  // local pixel (u, v) shows at screen (x, y)
};

struct placement_case {
  const char* name;
  float x, y, rotation, scale_x, scale_y, handle_x, handle_y;
  int covered;  // screen pixels drawn
  std::vector<landing> landings;
};

void PrintTo(const placement_case& c, std::ostream* os) { *os << c.name; }

class raster_placement_test : public ::testing::TestWithParam<placement_case> {};

TEST_P(raster_placement_test, puts_local_pixels_where_the_transform_takes_them) {
  const placement_case& c = GetParam();
  image img = numbered_image();
  img.handle_x = c.handle_x;
  img.handle_y = c.handle_y;
  raster r(32, 32);
  r.state.rotation = c.rotation;
  r.state.scale_x = c.scale_x;
  r.state.scale_y = c.scale_y;
  r.draw_image(img, c.x, c.y, 0);
  EXPECT_EQ(lit_count(r), c.covered);
  for (const landing& l : c.landings)
    EXPECT_EQ(r.pixel(l.x, l.y), colour_of(l.u, l.v))
        << "local (" << l.u << "," << l.v << ") at screen (" << l.x << "," << l.y << ")";
}

// Image 4x2; the mid handle is (2, 1). Drawn at (16, 16) unless stated. One
// case a row, its landings wrapped under it.
// clang-format off
INSTANTIATE_TEST_SUITE_P(transforms, raster_placement_test,
    ::testing::Values(
        placement_case{"plain", 16, 16, 0, 1, 1, 0, 0, 8,
                       {{0, 0, 16, 16}, {3, 0, 19, 16}, {0, 1, 16, 17}, {3, 1, 19, 17}}},
        placement_case{"plain_mid", 16, 16, 0, 1, 1, 2, 1, 8, {{0, 0, 14, 15}, {3, 1, 17, 16}}},
        // Fractions round half up: top-left at (16, 17).
        placement_case{"fraction", 16.4f, 16.6f, 0, 1, 1, 0, 0, 8, {{0, 0, 16, 17}, {3, 1, 19, 18}}},
        // Clockwise quarter turn: the top row becomes the right column.
        placement_case{"turn90", 16, 16, 90, 1, 1, 0, 0, 8,
                       {{0, 0, 15, 16}, {3, 0, 15, 19}, {0, 1, 14, 16}, {3, 1, 14, 19}}},
        placement_case{"turn90_mid", 16, 16, 90, 1, 1, 2, 1, 8,
                       {{0, 0, 16, 14}, {3, 0, 16, 17}, {0, 1, 15, 14}, {3, 1, 15, 17}}},
        placement_case{"turn_minus90", 16, 16, -90, 1, 1, 0, 0, 8,
                       {{0, 0, 16, 15}, {3, 0, 16, 12}, {0, 1, 17, 15}}},
        placement_case{"turn180", 16, 16, 180, 1, 1, 0, 0, 8,
                       {{0, 0, 15, 15}, {3, 0, 12, 15}, {0, 1, 15, 14}, {3, 1, 12, 14}}},
        placement_case{"turn180_mid", 16, 16, 180, 1, 1, 2, 1, 8,
                       {{0, 0, 17, 16}, {3, 0, 14, 16}, {0, 1, 17, 15}, {3, 1, 14, 15}}},
        placement_case{"full_turn", 16, 16, 360, 1, 1, 0, 0, 8, {{0, 0, 16, 16}, {3, 1, 19, 17}}},
        placement_case{"double", 16, 16, 0, 2, 2, 0, 0, 32,
                       {{0, 0, 16, 16}, {0, 0, 17, 17}, {3, 1, 22, 18}, {3, 1, 23, 19}}},
        placement_case{"double_mid", 16, 16, 0, 2, 2, 2, 1, 32,
                       {{0, 0, 12, 14}, {0, 0, 13, 15}, {3, 1, 18, 16}, {3, 1, 19, 17}}},
        // Half size: each screen pixel samples the local pixel under its centre.
        placement_case{"half", 16, 16, 0, 0.5f, 0.5f, 0, 0, 2, {{1, 1, 16, 16}, {3, 1, 17, 16}}},
        placement_case{"half_mid", 16, 16, 0, 0.5f, 0.5f, 2, 1, 2, {{1, 0, 15, 15}, {3, 0, 16, 15}}},
        placement_case{"mirror", 16, 16, 0, -1, 1, 0, 0, 8, {{0, 0, 15, 16}, {3, 0, 12, 16}, {0, 1, 15, 17}}},
        // Scale applies before the turn: the long side doubles, then stands up.
        placement_case{"stretch_turn90", 16, 16, 90, 2, 1, 0, 0, 16,
                       {{0, 0, 15, 16}, {0, 0, 15, 17}, {3, 0, 15, 22}, {3, 0, 15, 23}, {0, 1, 14, 16}}},
        placement_case{"zero_scale", 16, 16, 0, 0, 1, 0, 0, 0, {}},
        placement_case{"zero_scale_turned", 16, 16, 45, 1, 0, 2, 1, 0, {}}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

TEST(raster_placement_angles, an_odd_angle_covers_about_the_area_and_keeps_the_handle_pixel) {
  // A 20x20 square turned 30 degrees about its centre keeps 400 pixels give or
  // take its rim, and its centre pixel stays under the handle.
  image img(20, 20, 1, 1);
  for (int i = 0; i < 400; ++i) img.frames[0][i] = (i == 10 * 20 + 10) ? 0xFF0000 : 0x00FF00;
  img.apply_mask(0);
  img.handle_x = img.handle_y = 10;
  raster r(64, 64);
  r.state.rotation = 30;
  r.draw_image(img, 32, 32, 0);
  EXPECT_NEAR(lit_count(r), 400, 24);
  EXPECT_EQ(r.pixel(32, 32), 0xFF0000u);
}

// Every screen pixel whose centre maps back inside the frame shows the local
// pixel it lands on, and no other pixel is touched: checked against the plain
// inverse mapping for random pictures, handles, angles, scales and positions.
TEST(raster_placement_angles, matches_the_inverse_mapping_pixel_for_pixel) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int trial = 0; trial < 300; ++trial) {
    const int w = 1 + static_cast<int>(rng() % 20), h = 1 + static_cast<int>(rng() % 20);
    image img(w, h, 1, 0);
    for (int i = 0; i < w * h; ++i) img.frames[0][i] = 0x010101u * static_cast<std::uint32_t>(1 + i % 200);
    img.apply_mask(0);
    img.handle_x = unit(rng) * static_cast<float>(w);
    img.handle_y = unit(rng) * static_cast<float>(h);
    const float rotation = trial % 4 == 0 ? 90.0f * static_cast<float>(rng() % 8) : unit(rng) * 720 - 360;
    const float sx = unit(rng) * 4 - 2, sy = trial % 2 ? sx : unit(rng) * 3 - 1.5f;
    const float x = std::floor(unit(rng) * 80 - 8) + (trial % 3 ? unit(rng) : 0.0f);
    const float y = unit(rng) * 80 - 8;
    raster r(64, 64);
    r.state.rotation = rotation;
    r.state.scale_x = sx;
    r.state.scale_y = sy;
    r.draw_image(img, x, y, 0);

    const double rad = rotation * 3.14159265358979323846 / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    if (std::fmod(rotation, 90.0f) == 0.0f) {  // quarter turns are exact
      c = std::round(c);
      s = std::round(s);
    }
    int wrong = 0;
    for (int py = 0; py < 64; ++py) {
      for (int px = 0; px < 64; ++px) {
        const double dx = px + 0.5 - x, dy = py + 0.5 - y;
        const double u = img.handle_x + (c * dx + s * dy) / sx;
        const double v = img.handle_y + (-s * dx + c * dy) / sy;
        const bool inside = u >= 0 && u < w && v >= 0 && v < h;
        const std::uint32_t expected =
            inside ? img.frames[0][static_cast<int>(v) * w + static_cast<int>(u)] & 0xFFFFFF : 0;
        wrong += r.pixel(px, py) != expected;
      }
    }
    ASSERT_EQ(wrong, 0) << "trial " << trial << ": " << w << "x" << h << " rotation " << rotation << " scale "
                        << sx << "," << sy << " at " << x << "," << y;
  }
}

// Scaled pictures are sampled four screen pixels at a time with 16-bit
// columns and rows: frames at and past that width still land pixel for pixel.
TEST(raster_placement_angles, frames_wider_than_16_bit_columns_still_map_pixel_for_pixel) {
  for (const int w : {32767, 32768, 40000}) {
    image img(w, 2, 1, 0);
    for (int i = 0; i < w * 2; ++i)
      img.frames[0][i] = 0xFF000000u | ((static_cast<std::uint32_t>(i) * 2654435761u) & 0xFFFFFFu) | 1u;
    raster r(640, 64);
    r.state.scale_x = 1.0f / 64;  // 64 local pixels a screen pixel, exactly
    r.state.scale_y = 32;
    r.draw_image(img, 0, 0, 0);
    int wrong = 0;
    for (int py = 0; py < 64; ++py)
      for (int px = 0; px < 640; ++px) {
        const int u = 64 * px + 32, v = py / 32;
        const std::uint32_t expected = u < w ? img.frames[0][v * w + u] & 0xFFFFFFu : 0;
        wrong += r.pixel(px, py) != expected;
      }
    EXPECT_EQ(wrong, 0) << w << " pixels wide";
  }
}

// A row's run is exactly the pixels whose centres, mapped back in fixed
// point, land inside the frame: checked pixel by pixel on every row, for
// placements whose run ends fall between pixels and ones where they fall
// exactly on a pixel's centre (whole positions, quarter turns, halves).
TEST(raster_placement_rows, each_run_holds_exactly_the_pixels_that_land_inside) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  image img(24, 24, 1, 0);
  int runs = 0;
  for (int trial = 0; trial < 2000; ++trial) {
    const bool exact = trial % 2 == 0;
    const float rotation = exact ? 90.0f * static_cast<float>(rng() % 4) : unit(rng) * 360;
    const float scale = exact ? std::ldexp(1.0f, static_cast<int>(rng() % 4) - 2) : 0.05f + unit(rng) * 3;
    const float x =
        std::floor(unit(rng) * 70 - 3) + (exact ? 0.5f * static_cast<float>(rng() % 2) : unit(rng));
    const float y = std::floor(unit(rng) * 70 - 3) + (exact ? 0.0f : unit(rng));
    const pixel_box box{static_cast<int>(rng() % 8), static_cast<int>(rng() % 8),
                        12 + static_cast<int>(rng() % 12), 12 + static_cast<int>(rng() % 12)};
    img.handle_x = exact ? static_cast<float>(rng() % 24) : unit(rng) * 24;
    img.handle_y = exact ? static_cast<float>(rng() % 24) : unit(rng) * 24;
    double c, s;
    exact_cos_sin(rotation, c, s);
    const placement p = place_image(img, x, y, c, s, scale, trial % 3 ? scale : -scale, box);
    ASSERT_TRUE(p.visible);
    const auto inside = [&](int px, int py) {
      std::int64_t u, v;
      p.locate(px, py, u, v);
      return u >= p.u_min && u <= p.u_max && v >= p.v_min && v <= p.v_max;
    };
    for (int py = p.y_lo - 1; py <= p.y_hi + 1; ++py) {
      int first = p.x_hi + 1, last = p.x_lo - 1;
      for (int px = p.x_lo; px <= p.x_hi; ++px)
        if (py >= p.y_lo && py <= p.y_hi && inside(px, py)) {
          first = std::min(first, px);
          last = std::max(last, px);
        }
      int x0 = p.x_lo, x1 = p.x_hi;
      std::int64_t u = 0, v = 0;
      const bool some = p.clip_row(py, x0, x1, u, v);
      ASSERT_EQ(some, first <= last) << "trial " << trial << " row " << py;
      if (!some) continue;
      ++runs;
      ASSERT_EQ(x0, first) << "trial " << trial << " row " << py;
      ASSERT_EQ(x1, last) << "trial " << trial << " row " << py;
      for (int px = first; px <= last; ++px) ASSERT_TRUE(inside(px, py)) << "the run has a gap";
      std::int64_t u0, v0;
      p.locate(x0, py, u0, v0);
      ASSERT_EQ(u, u0);
      ASSERT_EQ(v, v0);
    }
  }
  EXPECT_GT(runs, 20000);
}

TEST(raster_clipping, drawing_across_every_edge_keeps_inside_the_frame) {
  const image img = numbered_image();
  raster r(8, 6);
  r.draw_image(img, -2, -1, 0);  // only local (2,1), (3,1) show
  EXPECT_EQ(r.pixel(0, 0), colour_of(2, 1));
  EXPECT_EQ(r.pixel(1, 0), colour_of(3, 1));
  EXPECT_EQ(lit_count(r), 2);

  r.cls();
  r.draw_image(img, 6, 5, 0);  // only local (0,0), (1,0) show
  EXPECT_EQ(r.pixel(6, 5), colour_of(0, 0));
  EXPECT_EQ(r.pixel(7, 5), colour_of(1, 0));
  EXPECT_EQ(lit_count(r), 2);

  r.cls();
  r.state.rotation = 90;  // a column of 4 standing on the bottom-right corner
  r.draw_image(img, 8, 3, 0);
  EXPECT_EQ(r.pixel(7, 3), colour_of(0, 0));
  EXPECT_EQ(r.pixel(7, 5), colour_of(2, 0));
  EXPECT_EQ(r.pixel(6, 4), colour_of(1, 1));
  EXPECT_EQ(lit_count(r), 6);

  r.cls();
  r.state.scale_x = r.state.scale_y = 3;
  r.draw_image(img, -100, 200, 0);
  r.draw_image(img, 1e9f, -1e9f, 0);
  EXPECT_EQ(lit_count(r), 0);
}

// ---- lines and rectangles ------------------------------------------------------

std::vector<std::pair<int, int>> lit_pixels(const raster& r) {
  std::vector<std::pair<int, int>> out;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      if (r.pixel(x, y) != 0) out.emplace_back(x, y);
  return out;
}

using pixel_list = std::vector<std::pair<int, int>>;

TEST(raster_line, steps_one_pixel_per_column_and_can_leave_out_the_end) {
  raster r(10, 6);
  r.state.r = 10;
  r.state.g = 20;
  r.state.b = 30;
  // Endpoints round half up: (0.5, 0.6) -> (1, 1), (7.4, 2.5) -> (7, 3).
  r.draw_line(0.5f, 0.6f, 7.4f, 2.5f, true);
  const pixel_list slope_third = {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {6, 3}, {7, 3}};
  EXPECT_EQ(lit_pixels(r), slope_third);
  EXPECT_EQ(r.pixel(4, 2), 0x0A141Eu);  // the tint itself

  r.cls();
  r.draw_line(1, 1, 7, 3, false);
  EXPECT_EQ(lit_pixels(r), pixel_list(slope_third.begin(), slope_third.end() - 1));

  r.cls();
  r.draw_line(7, 3, 1, 1, false);  // backwards: the start stays, (1, 1) goes
  EXPECT_EQ(lit_pixels(r), pixel_list(slope_third.begin() + 1, slope_third.end()));

  r.cls();
  r.draw_line(2, 4, 2, 4, false);
  EXPECT_TRUE(lit_pixels(r).empty());
  r.draw_line(2, 4, 2, 4, true);
  EXPECT_EQ(lit_pixels(r), (pixel_list{{2, 4}}));

  r.cls();
  r.draw_line(-5, 5, 20, 5, true);  // clipped at both sides
  EXPECT_EQ(lit_pixels(r).size(), 10u);
}

TEST(raster_line, blends_its_tint_like_an_opaque_pixel) {
  raster r(4, 1);
  fill(r, 0x204060);
  r.state.blend = 4;
  r.state.r = 100;
  r.state.g = 250;
  r.state.b = 0;
  r.state.alpha = 0.5f;  // w = 128: adds (100*128+127)/255 = 50, (250*128+127)/255 = 125
  r.draw_line(0, 0, 1, 0, true);
  EXPECT_EQ(r.pixel(0, 0), 0x52BD60u);
  EXPECT_EQ(r.pixel(1, 0), 0x52BD60u);
  EXPECT_EQ(r.pixel(2, 0), 0x204060u);
}

TEST(raster_rect, fills_the_rounded_span_and_clips) {
  raster r(8, 8);
  r.draw_rect(1.5f, 2.4f, 3.0f, 2.2f);  // x 2..4, y 2..4
  pixel_list expected;
  for (int y = 2; y <= 4; ++y)
    for (int x = 2; x <= 4; ++x) expected.emplace_back(x, y);
  EXPECT_EQ(lit_pixels(r), expected);
  EXPECT_EQ(r.pixel(3, 3), 0xFFFFFFu);

  r.cls();
  r.state.blend = 3;
  r.state.r = 0;
  r.state.alpha = 0.5f;  // over black: (255*128 + 127)/255 = 128 in green and blue
  r.draw_rect(-3, 6, 5, 10);
  EXPECT_EQ(lit_pixels(r), (pixel_list{{0, 6}, {1, 6}, {0, 7}, {1, 7}}));
  EXPECT_EQ(r.pixel(1, 7), 0x008080u);
}

// ---- clearing and grabbing -----------------------------------------------------

TEST(raster_grab, copies_the_rectangle_reads_black_outside_and_masks) {
  raster r(8, 8);
  fill(r, 0x123456);
  r.cls();
  EXPECT_EQ(lit_count(r), 0);
  r.pixels()[6 * 8 + 6] = 0xABCDEF;
  r.pixels()[6 * 8 + 7] = 0x000000;
  r.pixels()[7 * 8 + 6] = 0x000001;
  r.pixels()[7 * 8 + 7] = 0x808080;

  image masked(3, 3, 2, 1);
  r.grab(masked, 6, 6, 1);
  EXPECT_EQ(masked.frames[1], (frame_pixels{0xFFABCDEF, 0, 0,           //
                                            0xFF000001, 0xFF808080, 0,  //
                                            0, 0, 0}));
  EXPECT_EQ(masked.frames[0], frame_pixels(9, 0u));

  image plain(2, 2, 1, 0);
  r.grab(plain, 7, -1, 0);
  EXPECT_EQ(plain.frames[0], (frame_pixels{0xFF000000, 0xFF000000,  //
                                           0xFF000000, 0xFF000000}));
}

// ---- collision -----------------------------------------------------------------

image solid(int w, int h) {
  image img(w, h, 1, 1);
  for (std::uint32_t& p : img.frames[0]) p = 0xFFFFFF;
  img.apply_mask(0);
  return img;
}

// A grabbed frame knows where its visible pixels lie and is placed by that
// part alone: drawn and collided with, it must act as the whole frame does.
TEST(raster_grab, a_grabbed_frame_draws_and_collides_as_the_whole_frame) {
  raster sheet(40, 30);
  sheet.state.r = 90;
  sheet.draw_rect(9, 7, 6, 9);
  sheet.state.r = 255;
  sheet.state.b = 40;
  sheet.draw_line(8, 12, 17, 15, true);
  image boxed(20, 16, 2, 1);
  boxed.handle_x = 7.5f;
  boxed.handle_y = 6.0f;
  sheet.grab(boxed, 2, 3, 0);
  sheet.grab(boxed, 20, 14, 1);  // all black: nothing shows
  ASSERT_EQ(boxed.shown.size(), 2u);
  EXPECT_EQ(boxed.shown[0].x0, 6);
  EXPECT_EQ(boxed.shown[0].y0, 4);
  EXPECT_EQ(boxed.shown[0].x1, 15);
  EXPECT_EQ(boxed.shown[0].y1, 12);
  EXPECT_LT(boxed.shown[1].x1, boxed.shown[1].x0);
  image whole = boxed;
  whole.shown.clear();

  const image other = solid(3, 3);
  int overlaps = 0;
  for (const float turn : {0.0f, 33.0f, 90.0f, 211.5f})
    for (const float scale : {0.45f, 1.0f, 2.7f}) {
      SCOPED_TRACE(testing::Message() << "turn " << turn << " scale " << scale);
      raster a(48, 40), b(48, 40);
      for (raster* r : {&a, &b}) {
        fill(*r, 0x203040);
        r->state.blend = 3;
        r->state.alpha = 0.8f;
        r->state.rotation = turn;
        r->state.scale_x = r->state.scale_y = scale;
      }
      a.draw_image(boxed, 24.3f, 19.6f, 0);
      b.draw_image(whole, 24.3f, 19.6f, 0);
      a.draw_image(boxed, 30, 10, 1);
      b.draw_image(whole, 30, 10, 1);
      ASSERT_TRUE(std::equal(a.pixels(), a.pixels() + 48 * 40, b.pixels()));
      ASSERT_GT(lit_count(a), 0);
      for (int y = 5; y < 35; y += 2)
        for (int x = 5; x < 45; x += 2) {
          const bool hit = images_overlap(boxed, 24, 20, 0, other, x, y, 0, turn, scale, scale);
          ASSERT_EQ(hit, images_overlap(whole, 24, 20, 0, other, x, y, 0, turn, scale, scale))
              << x << "," << y;
          overlaps += hit;
          ASSERT_FALSE(images_overlap(boxed, 24, 20, 1, other, x, y, 0, turn, scale, scale));
        }
    }
  EXPECT_GT(overlaps, 0);
}

TEST(raster_collide, squares_collide_only_when_they_share_a_pixel) {
  const image square = solid(4, 4);
  EXPECT_TRUE(images_overlap(square, 0, 0, 0, square, 3, 3, 0, 0, 1, 1));              // one shared pixel
  EXPECT_FALSE(images_overlap(square, 0, 0, 0, square, 4, 0, 0, 0, 1, 1));             // edge to edge
  EXPECT_FALSE(images_overlap(square, 0, 0, 0, square, 5, 0, 0, 0, 1, 1));             // a pixel apart
  EXPECT_TRUE(images_overlap(square, -300, -200, 0, square, -297, -199, 0, 0, 1, 1));  // off screen
  EXPECT_TRUE(images_overlap(square, 0, 0, 0, square, 5, 0, 0, 0, 1.5f, 1.5f));        // grown
  EXPECT_FALSE(images_overlap(square, 0, 0, 0, square, 3, 3, 0, 0, 0, 1));             // vanished
}

TEST(raster_collide, transparent_pixels_never_collide) {
  // Left half opaque, right half masked black.
  image half(4, 2, 2, 1);
  half.frames[1] = {0xFFFFFF, 0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF, 0, 0};
  half.apply_mask(1);
  const image dot = solid(1, 1);
  EXPECT_FALSE(images_overlap(half, 10, 10, 1, dot, 12, 11, 0, 0, 1, 1));
  EXPECT_FALSE(images_overlap(half, 10, 10, 1, dot, 13, 10, 0, 0, 1, 1));
  EXPECT_TRUE(images_overlap(half, 10, 10, 1, dot, 11, 11, 0, 0, 1, 1));
  EXPECT_FALSE(images_overlap(half, 10, 10, 0, dot, 11, 11, 0, 0, 1, 1));  // empty frame
}

TEST(raster_collide, rotation_turns_both_images) {
  const image bar = solid(4, 1);
  // Turned 90 degrees, a bar at (10, 10) covers column 9, rows 10..13.
  EXPECT_TRUE(images_overlap(bar, 10, 10, 0, bar, 10, 13, 0, 90, 1, 1));
  EXPECT_FALSE(images_overlap(bar, 10, 10, 0, bar, 10, 14, 0, 90, 1, 1));
  EXPECT_FALSE(images_overlap(bar, 10, 10, 0, bar, 10, 13, 0, 0, 1, 1));
}

// Collision must agree with what drawing shows, pixel for pixel.
TEST(raster_collide, agrees_with_the_pixels_drawing_covers) {
  image ring(7, 5, 1, 1);
  for (int v = 0; v < 5; ++v)
    for (int u = 0; u < 7; ++u) ring.frames[0][v * 7 + u] = (u == 3 && v == 2) || u == 6 ? 0 : 0xFFFFFF;
  ring.apply_mask(0);
  ring.handle_x = 3.5f;
  ring.handle_y = 2.5f;
  const image dot = solid(2, 1);

  struct transform {
    float rotation, sx, sy;
  };
  const transform transforms[] = {{0, 1, 1},         {90, 1, 1}, {30, 1, 1},
                                  {200, 1.5f, 0.7f}, {0, -1, 2}, {-45, 0.5f, 0.5f}};
  for (const transform& t : transforms) {
    for (int dy = -6; dy <= 6; ++dy) {
      for (int dx = -6; dx <= 6; ++dx) {
        raster a(40, 40), b(40, 40);
        a.state.rotation = b.state.rotation = t.rotation;
        a.state.scale_x = b.state.scale_x = t.sx;
        a.state.scale_y = b.state.scale_y = t.sy;
        a.draw_image(ring, 20, 20, 0);
        b.draw_image(dot, static_cast<float>(20 + dx), static_cast<float>(20 + dy), 0);
        bool drawn_overlap = false;
        for (int i = 0; i < 40 * 40; ++i) drawn_overlap |= a.pixels()[i] && b.pixels()[i];
        EXPECT_EQ(images_overlap(ring, 20, 20, 0, dot, 20 + dx, 20 + dy, 0, t.rotation, t.sx, t.sy),
                  drawn_overlap)
            << "rotation " << t.rotation << " scale " << t.sx << "x" << t.sy << " offset " << dx << "," << dy;
      }
    }
  }
}

}  // namespace
