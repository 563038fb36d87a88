// The menu arrow as the player sees it: wherever its visible tip rests on a
// menu text, that text is the one lit, and a click acts on it.
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "platform/raster/raster.h"
#include "play/media.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

constexpr unsigned gold = 0xFAC81E, lilac = 0xA0A0FA;
constexpr int pointer_column = 338;  // where the game puts the pointer in a menu

// The face text of one menu item as drawn: its ink's rows and columns.
struct text_box {
  int top = 0, bottom = -1, left = 1 << 20, right = -1;
  bool lit = false;
  // The text's body, from its top down by the height of a capital: the tails
  // of y, g and Q hang into the rows that light the next item.
  bool holds(int x, int y, int capital_height) const {
    return y >= top && y < top + capital_height && x >= left && x <= right;
  }
};

// Rows of ink of a capital E in the game's font.
int capital_height() {
  cls();
  set_blend(ALPHABLEND);
  set_color(255, 255, 255);
  set_image_font(main_font);
  draw_text("E", 10, 10);
  int top = -1, bottom = -1;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x)
      if (frame_raster().pixel(x, y) & 0xFFFFFF) {
        if (top < 0) top = y;
        bottom = y;
      }
  return bottom - top + 1;
}

// The item texts of the frame, top to bottom, found by their face colours.
std::vector<text_box> menu_texts_drawn(const raster& f) {
  std::vector<text_box> boxes;
  bool in_text = false;
  for (int y = 250; y < 450; ++y) {
    text_box row;
    for (int x = 100; x < 540; ++x) {
      const unsigned p = f.pixel(x, y) & 0xFFFFFF;
      if (p != gold && p != lilac) continue;
      row.left = std::min(row.left, x);
      row.right = std::max(row.right, x);
      row.lit = row.lit || p == gold;
    }
    const bool ink = row.right >= 0;
    if (ink && !in_text) boxes.push_back({y, y, row.left, row.right, row.lit});
    if (ink && in_text) {
      text_box& b = boxes.back();
      b.bottom = y;
      b.left = std::min(b.left, row.left);
      b.right = std::max(b.right, row.right);
      b.lit = b.lit || row.lit;
    }
    in_text = ink;
  }
  return boxes;
}

// The arrow's tip: the first drawn pixel of its picture in reading order,
// relative to the picture's handle.
void arrow_tip(int& dx, int& dy) {
  const image& arrow = *img_sprites;
  for (int y = 0; y < arrow.height; ++y)
    for (int x = 0; x < arrow.width; ++x)
      if (arrow.pixels(9)[y * arrow.width + x] >> 24) {
        dx = x - static_cast<int>(arrow.handle_x);
        dy = y - static_cast<int>(arrow.handle_y);
        return;
      }
  FAIL() << "the arrow picture is empty";
}

class menu_arrow_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
    game_mode = MODE_PAUSE;
    arrow_tip(tip_dx, tip_dy);
    capital_ = capital_height();
  }
  void TearDown() override { stop_channel(music_channel); }

  static void draw_menu_with_pointer_at(int x, int y) {
    cls();
    move_mouse(x, y);
    menu_update();
  }

  // The item whose text the visible tip rests on with the pointer at height
  // y, or -1; lit is the item drawn gold.
  int item_under_tip(int y, int& lit) const {
    draw_menu_with_pointer_at(600, y);  // the same menu, its texts clear of the arrow
    const std::vector<text_box> texts = menu_texts_drawn(frame_raster());
    EXPECT_EQ(texts.size(), 6u) << "pointer height " << y;
    lit = -1;
    int under = -1;
    for (int k = 0; k < static_cast<int>(texts.size()); ++k) {
      if (texts[k].lit) lit = k;
      if (texts[k].holds(pointer_column + tip_dx, y + tip_dy, capital_)) under = k;
    }
    return under;
  }

  int tip_dx = 0, tip_dy = 0;
  int capital_ = 0;
};

// What a pause-menu click changed, as the number of the item it acted on.
int item_acted_on() {
  if (game_mode == MODE_PLAY) return 0;
  if (difficulty != 0) return 1;
  if (attack_mode != 0) return 2;
  if (sound_volume_index != 10) return 3;
  if (music_volume_index != 10) return 4;
  if (game_mode == MODE_TITLE) return 5;
  return -1;
}

}  // namespace

TEST_F(menu_arrow_test, the_arrow_is_drawn_with_its_tip_where_the_picture_has_it) {
  const int y = 330;
  draw_menu_with_pointer_at(pointer_column, y);
  const image& arrow = *img_sprites;
  const int fx = tip_dx + static_cast<int>(arrow.handle_x), fy = tip_dy + static_cast<int>(arrow.handle_y);
  const std::uint32_t tip_colour = arrow.pixels(9)[fy * arrow.width + fx] & 0xFFFFFF;
  EXPECT_EQ(frame_raster().pixel(pointer_column + tip_dx, y + tip_dy), tip_colour);
  // Nothing of the arrow above or left of its tip.
  EXPECT_NE(frame_raster().pixel(pointer_column + tip_dx - 1, y + tip_dy), tip_colour);
}

TEST_F(menu_arrow_test, wherever_the_tip_rests_on_a_text_that_text_is_lit) {
  std::vector<int> heights_on_item(6, 0);
  for (int y = 240; y < 470; ++y) {
    int lit = -1;
    const int under = item_under_tip(y, lit);
    if (under < 0) continue;
    EXPECT_EQ(lit, under) << "pointer height " << y << ": the tip rests on item " << under;
    ++heights_on_item[under];
  }
  // Each text can be pointed at over most of its height.
  for (int k = 0; k < 6; ++k) EXPECT_GE(heights_on_item[k], 10) << "item " << k;
}

struct item_case {
  const char* name;
  int item;
};

class menu_arrow_click_test : public menu_arrow_test, public ::testing::WithParamInterface<item_case> {};

TEST_P(menu_arrow_click_test, a_click_with_the_tip_on_a_text_acts_on_that_item) {
  const int item = GetParam().item;
  // The middle of the heights at which the tip rests on the item's text.
  std::vector<int> heights;
  for (int y = 240; y < 470; ++y) {
    int lit = -1;
    if (item_under_tip(y, lit) == item) heights.push_back(y);
  }
  ASSERT_FALSE(heights.empty());
  const int y = heights[heights.size() / 2];
  move_mouse(pointer_column, y);
  game_input().press_mouse(1);
  pause_update();
  EXPECT_EQ(item_acted_on(), item) << "pointer height " << y;
}

INSTANTIATE_TEST_SUITE_P(every_item, menu_arrow_click_test,
                         ::testing::Values(item_case{"resume_game", 0}, item_case{"difficulty", 1},
                                           item_case{"attack_mode", 2}, item_case{"sound_volume", 3},
                                           item_case{"music_volume", 4}, item_case{"quit_this_game", 5}),
                         [](const auto& test) { return std::string(test.param.name); });
