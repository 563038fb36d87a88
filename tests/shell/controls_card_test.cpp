// F1 (or a gamepad's Back) shows the card of every control over the game; a
// round pauses under it; any key or click closes it without acting, and the
// screen comes back as it was.
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/input/input.h"
#include "play/media.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/controls_card.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

// Goes row by row, so the pixel at (x, y) has the index y * 640 + x, which a test below relies on.
// The mask drops the top byte, so two frames that differ only there count as equal.
std::vector<std::uint32_t> shown_pixels() {
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) pixels.push_back(frame_raster().pixel(x, y) & 0xFFFFFF);
  return pixels;
}

struct closing_press {
  // Also becomes the last part of the test's name, so it must be unique and hold only letters,
  // digits and underscores.
  const char* name;
  std::function<void()> press;
};

// gtest finds this by the type of its argument and uses it in messages; without it the parameter
// would be printed as raw bytes.
void PrintTo(const closing_press& c, std::ostream* os) { *os << c.name; }

// Each would act on the pause menu with the pointer on "Quit This Game".
const closing_press closing_presses[] = {
    {"left_click", [] { game_input().press_mouse(1); }},
    {"right_click", [] { game_input().press_mouse(2); }},
    {"return", [] { game_input().press_key(KEY_RETURN); }},
    {"space", [] { game_input().press_key(KEY_SPACE); }},
    {"escape", [] { game_input().press_key(KEY_ESCAPE); }},
    {"f1", [] { game_input().press_key(KEY_F1); }},
    {"gamepad_a", [] { game_input().press_joy(0); }},
    {"gamepad_b", [] { game_input().press_joy(1); }},
    {"gamepad_back", [] { game_input().press_joy(JOY_BACK); }},
};

class controls_card_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
    player_tag::reset(true);
  }
  // The card's state belongs to no fixture, so a test that fails with the card up would otherwise
  // pass it on to the next one.
  void TearDown() override {
    close_controls_card();
    stop_channel(music_channel);
  }
  // A round being played, then paused with the pointer on the last item.
  static void pause_a_round() {
    game_mode = MODE_PLAY;
    draw_frame();
    pause_round();
    // Five steps of 25 pixels, 125 in all, below the spot where pausing puts the pointer. There a
    // click that reached the menu would quit the round, so a closing press that also acts cannot
    // go unnoticed.
    move_mouse(MENU_POINTER_X, MENU_POINTER_Y + 25 * 5);
  }
};

class controls_card_closing : public controls_card_test,
                              public ::testing::WithParamInterface<closing_press> {};

}  // namespace

TEST_F(controls_card_test, f1_or_back_pauses_a_round_as_the_pause_inputs_do) {
  for (const bool by_gamepad : {false, true}) {
    SCOPED_TRACE(by_gamepad ? "Back" : "F1");
    // Both passes run in one fixture, so the second needs its own fresh state and tag.
    reset_game_state();
    player_tag::reset(true);
    game_mode = MODE_PLAY;
    draw_frame();
    // Read after one frame of play and before the pause, to be compared once the card has been up
    // for a while.
    const int time_left = the_player.time;
    by_gamepad ? game_input().press_joy(JOY_BACK) : game_input().press_key(KEY_F1);
    draw_frame();
    EXPECT_TRUE(controls_card_shown());
    EXPECT_EQ(game_mode, MODE_PAUSE);
    // The pointer stands where pausing puts it, so the card went through the pause itself and did
    // not merely stop the clock.
    EXPECT_EQ(mouse_x(), MENU_POINTER_X);
    EXPECT_EQ(mouse_y(), MENU_POINTER_Y);
    // 120 frames under the card must take nothing from the round's time.
    for (int frame = 0; frame < 120; ++frame) draw_frame();
    EXPECT_EQ(the_player.time, time_left);
    game_input().press_key(KEY_SPACE);
    draw_frame();
    EXPECT_FALSE(controls_card_shown());
    EXPECT_EQ(game_mode, MODE_PAUSE);  // the closing Space did not resume
    close_controls_card();
  }
}

TEST_F(controls_card_test, nothing_is_drawn_until_asked_and_the_card_covers_the_middle) {
  pause_a_round();
  draw_frame();
  const auto before = shown_pixels();
  draw_frame();
  // Has to hold first: if the pause screen changed by itself, the count of changed pixels below
  // would prove nothing about the card.
  EXPECT_EQ(shown_pixels(), before);  // the pause screen holds still
  game_input().press_key(KEY_F1);
  draw_frame();
  const auto with_card = shown_pixels();
  // Counts the changes inside and outside the box with x from 60 to 579 and y from 60 to 439.
  int changed_inside = 0, changed_outside = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (with_card[y * 640 + x] != before[y * 640 + x])
        ++(x >= 60 && x < 580 && y >= 60 && y < 440 ? changed_inside : changed_outside);
  // The box is 520 by 380, or 197600 pixels, and more than half of them, 98800, must have changed.
  EXPECT_GT(changed_inside, 520 * 380 / 2);
  EXPECT_EQ(changed_outside, 0);
}

TEST_P(controls_card_closing, closes_the_card_does_nothing_else_and_leaves_the_frame_as_before) {
  pause_a_round();
  draw_frame();
  const auto before = shown_pixels();
  game_input().press_key(KEY_F1);
  draw_frame();
  ASSERT_TRUE(controls_card_shown());
  ASSERT_NE(shown_pixels(), before);
  game_input().press_key('M');  // mutes at once, as everywhere, and leaves the card up
  draw_frame();
  EXPECT_TRUE(controls_card_shown());
  // The second M takes the mute back before the closing press.
  game_input().press_key('M');
  GetParam().press();
  draw_frame();
  EXPECT_FALSE(controls_card_shown());
  EXPECT_EQ(game_mode, MODE_PAUSE);
  EXPECT_EQ(quit_requested, 0);
  EXPECT_EQ(shown_pixels(), before);
  // One more frame, to catch a press that was kept and acted only after the card had gone.
  draw_frame();
  EXPECT_EQ(shown_pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(Presses, controls_card_closing, ::testing::ValuesIn(closing_presses),
                         [](const auto& press) { return std::string(press.param.name); });

TEST_F(controls_card_test, over_the_title_the_closing_escape_does_not_end_the_game) {
  game_mode = MODE_TITLE;
  game_input().press_key(KEY_F1);
  draw_frame();
  ASSERT_TRUE(controls_card_shown());
  // Over the title there is no round to pause, so the mode stays as it was.
  EXPECT_EQ(game_mode, MODE_TITLE);
  game_input().press_key(KEY_ESCAPE);
  draw_frame();
  EXPECT_FALSE(controls_card_shown());
  EXPECT_EQ(quit_requested, 0);
  // The same key without the card does end the game, which shows that the card took the first
  // Escape.
  game_input().press_key(KEY_ESCAPE);
  draw_frame();
  EXPECT_EQ(quit_requested, 1);
}
