// The status bar: its number format and where each field lands.
#include <algorithm>
#include <string>
#include <vector>

#include "play/state.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

// Checks the status bar in three ways: the text hud_field makes from a label and a number, the
// place where draw_hud puts a field, and the band behind the texts. Placement is tested by drawing
// twice, once with draw_hud from the global state and once with draw_text at the expected x, and
// comparing which pixels are pure gold. The constant is the same colour as the 250, 200, 30 of the
// reference drawing, so the two must change together.
constexpr unsigned gold = 0xFAC81E;

// Which pixels of the top 26 rows between x0 and x1 are pure gold: the fully
// covered pixels of a face text.
std::vector<bool> gold_mask(int x0, int x1) {
  // One flag per pixel, row by row, so two masks can be compared only when both cover the same x
  // range.
  std::vector<bool> mask;
  for (int y = 0; y < 26; ++y)
    for (int x = x0; x < x1; ++x) mask.push_back((frame_raster().pixel(x, y) & 0xFFFFFF) == gold);
  return mask;
}

class hud_test : public game_test {};

}  // namespace

TEST_F(hud_test, numbers_below_ten_get_a_leading_zero) {
  // 9 and 10 lie on either side of the padding limit, and 100000 shows that long numbers are not
  // cut.
  const struct {
    const char* label;
    int number;
    const char* shown;
  } cases[] = {{"Score", 5, "Score 05"}, {"Score", 0, "Score 00"},  {"Score", 123, "Score 123"},
               {"Round", 9, "Round 09"}, {"Round", 10, "Round 10"}, {"Best", 100000, "Best 100000"},
               {"Hits", 1, "Hits 01"},   {"Time", 60, "Time 60"}};
  for (const auto& c : cases) EXPECT_EQ(hud_field(c.label, c.number), c.shown);
}

TEST_F(hud_test, each_field_is_drawn_at_its_place_and_hits_replace_time_in_a_wave) {
  struct hud_case {
    const char* name;
    int wave, hits, time, score, level, best, guess;
    const char* text;
    char align;  // l: from x, c: centred on x, r: ends at x
    int x;
  };
  const hud_case cases[] = {
      {"score 5", 0, 0, 60, 5, 1, 0, 12, "Score 05", 'l', 4},
      {"score 0", 0, 0, 60, 0, 1, 0, 12, "Score 00", 'l', 4},
      {"score 123", 0, 0, 60, 123, 1, 0, 12, "Score 123", 'l', 4},
      {"round", 0, 0, 60, 0, 3, 0, 12, "Round 03", 'r', 636},
      {"best", 0, 0, 60, 0, 1, 1234, 12, "Best 1234", 'c', 205},
      {"tries", 0, 0, 60, 0, 1, 0, 7, "Tries 07", 'c', 350},
      {"time outside a wave", 0, 7, 42, 0, 1, 0, 12, "Time 42", 'c', 470},
      {"hits in a wave", 1, 7, 42, 0, 1, 0, 12, "Hits 07", 'c', 470},
      {"no hits yet", 1, 0, 42, 0, 1, 0, 12, "Hits 00", 'c', 470},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    attack_wave = c.wave;
    wave_hits = c.hits;
    the_player.time = c.time;
    the_player.score = c.score;
    the_player.level = c.level;
    the_player.best_sc = c.best;
    the_player.guess = c.guess;
    const int w = text_width(c.text);
    // Turns the anchor into a left edge: a text 60 wide ends at 636 when it starts at 576, and is
    // centred on 205 when it starts at 175.
    const int x = c.align == 'l' ? c.x : c.align == 'r' ? c.x - w : c.x - w / 2;
    // The margin of 8 catches a text that is slightly off; for x = 4 the left bound of -4 is
    // clamped to column 0.
    const int x0 = std::max(0, x - 8), x1 = std::min(640, x + w + 8);

    cls();
    draw_hud();
    const std::vector<bool> drawn = gold_mask(x0, x1);

    // The reference has no band behind it, which is harmless because blended edge pixels are not
    // pure gold and stay out of both masks.
    cls();
    set_blend(ALPHABLEND);
    set_color(250, 200, 30);
    draw_text(c.text, static_cast<float>(x), 0.0f);
    const std::vector<bool> expected = gold_mask(x0, x1);

    // Two empty masks would compare equal, so the reference must contain some gold.
    EXPECT_NE(std::count(expected.begin(), expected.end(), true), 0);
    EXPECT_EQ(drawn, expected);
  }
}

TEST_F(hud_test, bar_is_a_translucent_band_of_26_rows) {
  cls();
  the_player.level = 1;
  draw_hud();
  // Well away from the texts: tinted at row 25, untouched black at row 26.
  const std::uint32_t band = frame_raster().pixel(130, 25);
  EXPECT_NE(band & 0xFFFFFF, 0u);
  EXPECT_EQ(frame_raster().pixel(130, 26) & 0xFFFFFF, 0u);
  EXPECT_EQ(frame_raster().pixel(639, 1), band);
  EXPECT_EQ(frame_raster().pixel(0, 25), band);
}
