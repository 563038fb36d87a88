/*
 * Builds a font from the bytes of a TrueType file on disk, draws text into a raster, and judges
 * the result by measuring its pixels or comparing whole frames. Each fixture test loads both faces
 * anew at size 22, one smooth and one sharp. The strictest tests draw the same text twice, as a
 * line and letter by letter, and need identical frames. That comparison rests on the advance
 * widths simply adding up, which the width test checks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/text/font.h"

namespace {

// A file that cannot be opened gives an empty vector rather than an error, which is why SetUp
// checks for emptiness before loading.
std::vector<std::uint8_t> font_bytes() {
  std::ifstream in(std::string(GLYPHFALL_SOURCE_DIR) + "/media/font.ttf", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct bounds {
  // The starting corners are inverted so that the first lit pixel replaces all four. With nothing
  // lit, x0 stays far above x1, so check lit before trusting the corners.
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // lit pixels, inclusive
  int lit = 0;
};

// Any non-zero pixel counts as lit, so this only makes sense on a raster that was black before the
// text was drawn.
bounds lit_bounds(const raster& r) {
  bounds b;
  for (int y = 0; y < r.height(); ++y)
    for (int x = 0; x < r.width(); ++x)
      if (r.pixel(x, y)) {
        // Lit pixels at (20, 31) and (25, 30) give x0 20, x1 25, y0 30, y1 31 and lit 2.
        b.x0 = std::min(b.x0, x);
        b.x1 = std::max(b.x1, x);
        b.y0 = std::min(b.y0, y);
        b.y1 = std::max(b.y1, y);
        ++b.lit;
      }
  return b;
}

class font_face_test : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can dereference both faces
  // without checking them.
  void SetUp() override {
    const std::vector<std::uint8_t> bytes = font_bytes();
    ASSERT_FALSE(bytes.empty());
    // The bytes go away at once: the font must not keep pointing at them.
    smooth = load_font(std::vector<std::uint8_t>(bytes), 22, true);
    sharp = load_font(std::vector<std::uint8_t>(bytes), 22, false);
    ASSERT_TRUE(smooth && sharp);
  }
  std::shared_ptr<image_font> smooth, sharp;
};

// Width goes by byte, not by character: the control byte and the two bytes of a UTF-8 accented
// letter each become a '?', so the last string is three '?' and one '~'.
TEST_F(font_face_test, widths_add_up_advance_by_advance) {
  const image_font& f = *smooth;
  EXPECT_EQ(font_text_width(f, ""), 0);
  EXPECT_GT(font_text_width(f, "W"), font_text_width(f, "i"));
  EXPECT_GT(font_text_width(f, " "), 0);
  // No kerning: a pair is as wide as its letters.
  for (const std::string pair : {"AV", "To", "Wa", "ij"})
    EXPECT_EQ(font_text_width(f, pair),
              font_text_width(f, pair.substr(0, 1)) + font_text_width(f, pair.substr(1, 1)))
        << pair;
  // Characters the font table lacks stand in as '?'.
  EXPECT_EQ(font_text_width(f, "\x01\xC3\xA9~"), 3 * font_text_width(f, "?") + font_text_width(f, "~"));
}

TEST_F(font_face_test, height_fits_the_size_and_does_not_depend_on_the_text) {
  EXPECT_GE(font_height(*smooth), 22);
  EXPECT_LT(font_height(*smooth), 44);
  EXPECT_EQ(font_height(*smooth), font_height(*sharp));
  const auto bigger = load_font(font_bytes(), 40, true);
  ASSERT_TRUE(bigger);
  EXPECT_GT(font_height(*bigger), font_height(*smooth));
  EXPECT_GT(font_text_width(*bigger, "Ag"), font_text_width(*smooth, "Ag"));
}

TEST_F(font_face_test, text_stays_inside_its_box_from_the_top_left_corner) {
  for (const std::string text : {"Ag", "Wjy_|", "'^`"}) {
    // The raster leaves room on every side of the starting point, so ink outside the box would be
    // seen rather than clipped away.
    raster r(300, 100);
    draw_font_text(r, *smooth, text, 20, 30);
    const bounds b = lit_bounds(r);
    ASSERT_GT(b.lit, 0) << text;
    EXPECT_GE(b.x0, 20) << text;
    EXPECT_LT(b.x1, 20 + font_text_width(*smooth, text)) << text;
    EXPECT_GE(b.y0, 30) << text;
    EXPECT_LT(b.y1, 30 + font_height(*smooth)) << text;
  }
}

// Rows count downward, so the "g" reaching lower means a larger y1, and the taller "H" a smaller
// y0.
TEST_F(font_face_test, descenders_reach_below_capitals_on_one_baseline) {
  raster caps(100, 60), tails(100, 60);
  draw_font_text(caps, *smooth, "H", 10, 10);
  draw_font_text(tails, *smooth, "g", 10, 10);
  const bounds h = lit_bounds(caps), g = lit_bounds(tails);
  EXPECT_GT(g.y1, h.y1);
  EXPECT_LT(h.y0, g.y0);
}

TEST_F(font_face_test, smooth_text_has_soft_edges_and_sharp_text_has_none) {
  const auto count_levels = [](const raster& r, int& partial, int& full) {
    partial = full = 0;
    for (int i = 0; i < r.width() * r.height(); ++i) {
      // Only bits 8 to 15, the green level, are looked at: a pixel of 0x808080 gives 128 and
      // counts as partial.
      const std::uint32_t g = (r.pixels()[i] >> 8) & 0xFF;
      if (g == 255) ++full;
      else if (g != 0) ++partial;
    }
  };
  int partial = 0, full = 0;
  raster soft(200, 60), hard(200, 60);
  soft.state.blend = hard.state.blend = 3;
  draw_font_text(soft, *smooth, "Round 7", 5, 5);
  draw_font_text(hard, *sharp, "Round 7", 5, 5);
  count_levels(soft, partial, full);
  EXPECT_GT(partial, 0);
  EXPECT_GT(full, 0);
  count_levels(hard, partial, full);
  EXPECT_EQ(partial, 0);
  EXPECT_GT(full, 0);
}

TEST_F(font_face_test, draws_in_the_tint_and_ignores_rotation_and_scale) {
  raster plain(200, 60), turned(200, 60);
  plain.state.r = turned.state.r = 255;
  plain.state.g = turned.state.g = 0;
  plain.state.b = turned.state.b = 0;
  turned.state.rotation = 90;
  turned.state.scale_x = 2;
  turned.state.scale_y = 3;
  draw_font_text(plain, *smooth, "Score", 10, 10);
  draw_font_text(turned, *smooth, "Score", 10, 10);
  EXPECT_EQ(plain.pixels()[0], 0u);
  EXPECT_TRUE(std::equal(plain.pixels(), plain.pixels() + 200 * 60, turned.pixels()));
  // Red sits in bits 16 to 23, so the mask keeps green and blue, which a pure red tint must leave
  // at zero even on soft edges.
  for (int i = 0; i < 200 * 60; ++i) EXPECT_EQ(plain.pixels()[i] & 0x00FFFF, 0u);
  // Two blank frames would pass the checks above, so something must have been drawn.
  EXPECT_GT(lit_bounds(plain).lit, 0);
  EXPECT_EQ(turned.state.rotation, 90.0f);  // the drawing state is left as it was
  EXPECT_EQ(turned.state.scale_y, 3.0f);
}

TEST_F(font_face_test, moving_the_text_moves_every_pixel) {
  raster a(200, 60), b(200, 60);
  draw_font_text(a, *smooth, "Tries", 10, 10);
  draw_font_text(b, *smooth, "Tries", 13, 15);
  // The limits keep the shifted reads inside the second raster: the furthest is (186 + 3, 44 + 5),
  // or (189, 49), in 200 by 60.
  for (int y = 0; y < 45; ++y)
    for (int x = 0; x < 187; ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x + 3, y + 5)) << x << "," << y;
}

// The text letter by letter, each one drawn on its own at its pen position.
void draw_letters(raster& r, const image_font& font, const std::string& text, float x, float y) {
  for (const char ch : text) {
    draw_font_text(r, font, std::string(1, ch), x, y);
    // The pen moves by the letter's own width. With kerning, a line's letters would sit elsewhere
    // and the comparisons with this function would fail.
    x += static_cast<float>(font_text_width(font, std::string(1, ch)));
  }
}

// Returns a copy, so a frame taken before drawing stays as it was when the raster changes.
std::vector<std::uint32_t> frame_of(const raster& r) {
  return {r.pixels(), r.pixels() + r.width() * r.height()};
}

// The unsigned product wraps, giving the same pattern each time, so two rasters filled here start
// out equal. A varied background shows blending errors that a black one could hide.
void fill_with_noise(raster& r) {
  for (int i = 0; i < r.width() * r.height(); ++i)
    r.pixels()[i] = static_cast<std::uint32_t>(i * 2654435761u) & 0xFFFFFF;
}

// A line is drawn as one picture once it has been composed; its pixels must
// be those of its letters drawn one by one, in every blend, clipped or not,
// whether the frame draws at once or keeps its calls for bands. In the
// second line some letters' coverage meets ("(j", "K7" in the smooth face).
TEST_F(font_face_test, a_line_leaves_the_pixels_its_letters_would) {
  // 72 combinations in all. Starting at -9 cuts the line at the left edge, and starting at 150
  // leaves only 50 pixels before the right one.
  for (const std::string line : {"Score 00730  Tries 9  Wq,|_", "Round (j) K7"})
    for (const auto* font : {smooth.get(), sharp.get()})
      for (const int blend : {1, 3, 4})
        for (const bool bands : {false, true})
          for (const float x : {12.0f, -9.0f, 150.0f}) {
            SCOPED_TRACE(testing::Message() << "blend " << blend << " bands " << bands << " x " << x);
            raster whole(200, 60), letters(200, 60);
            for (raster* r : {&whole, &letters}) {
              fill_with_noise(*r);
              r->draw_in_bands(bands);
              r->state.blend = blend;
              r->state.alpha = 0.6f;
              r->state.g = 180;
            }
            const std::vector<std::uint32_t> before = frame_of(whole);
            for (int twice = 0; twice < 2; ++twice) {  // composed, then found again
              // The passes start at y 20 and 38. Those 18 rows are fewer than the line height, so
              // the second line's box overlaps the first and blends over its pixels.
              draw_font_text(whole, *font, line, x, 20.0f + static_cast<float>(twice) * 18.0f);
              draw_letters(letters, *font, line, x, 20.0f + static_cast<float>(twice) * 18.0f);
            }
            // Guards against both rasters agreeing only because neither was drawn on.
            ASSERT_NE(frame_of(whole), before);
            ASSERT_EQ(frame_of(whole), frame_of(letters));
          }
}

// More lines in one kept frame than the font keeps: the lines let go of must
// still be drawn from while the frame waits.
TEST_F(font_face_test, lines_let_go_of_are_still_drawn_in_a_waiting_frame) {
  raster whole(320, 240), letters(320, 240);
  whole.draw_in_bands(true);
  letters.draw_in_bands(true);
  whole.state.blend = letters.state.blend = 3;
  for (int i = 0; i < 100; ++i) {
    // Each i gives a different number, so all 100 lines are distinct and none can reuse an earlier
    // one's picture.
    const std::string line = "line " + std::to_string(i * 7919);
    // x runs from -20 to 259 and y from 0 to 229, so some lines are clipped: i = 8 lands at (-4,
    // 194).
    const auto x = static_cast<float>((i * 37) % 280 - 20), y = static_cast<float>((i * 53) % 230);
    draw_font_text(whole, *smooth, line, x, y);
    draw_letters(letters, *smooth, line, x, y);
  }
  EXPECT_GT(lit_bounds(whole).lit, 1000);
  EXPECT_EQ(frame_of(whole), frame_of(letters));
}

TEST(font_load, refuses_bytes_that_are_not_a_font) {
  const std::vector<std::uint8_t> junk(500, 0x5A);
  EXPECT_EQ(load_font(junk, 22, true), nullptr);
  EXPECT_EQ(load_font({}, 22, true), nullptr);
  // These bytes do load at other sizes, so the size of zero is the only ground for refusal.
  EXPECT_EQ(load_font(font_bytes(), 0, true), nullptr);
}

}  // namespace
