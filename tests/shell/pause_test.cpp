// Opening and closing the pause menu during play, and the joystick steering
// the pointer.
#include <string>

#include "platform/input/input.h"
#include "play/media.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

// These tests feed presses into the game's input counters and check what the pause logic makes of
// them. press turns each pause_input into one mouse, key or joystick press; then either
// check_pause_inputs runs alone or frame_loop_step runs a whole frame. The results are read from
// game_mode, the pointer and the hit counters. Those are shared by the whole program, so each case
// sets its mode again and must leave no press behind for the next one. The last test drives the
// pointer from the joystick axes through joy_to_mouse.
enum pause_input { right_button, escape, space, joy_button_1 };

void press(pause_input input) {
  switch (input) {
    case right_button: game_input().press_mouse(2); break;
    case escape: game_input().press_key(27); break;
    case space: game_input().press_key(32); break;
    case joy_button_1: game_input().press_joy(1); break;
  }
}

class pause_trigger_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    // A joystick hit left over from elsewhere would count as a press in the first case.
    game_input().joy_hits.fill(0);
    game_input().joystick_attached = true;
    game_mode = MODE_PLAY;
    move_mouse(100, 200);
  }
  void TearDown() override {
    game_input().detach_joystick();
    stop_channel(music_channel);
  }
};

}  // namespace

TEST_F(pause_trigger_test, opens_only_during_play_outside_the_tally) {
  const struct {
    int mode;
    int phase;
    bool opens;
  } cases[] = {{MODE_PLAY, 0, true},   {MODE_PLAY, 1, true},   {MODE_PLAY, 2, true},
               {MODE_PLAY, 3, false},  {MODE_TITLE, 0, false}, {MODE_GAME_OVER, 0, false},
               {MODE_DYING, 0, false}, {MODE_PAUSE, 0, false}, {0, 0, false}};
  for (const auto& c : cases) {
    for (const pause_input input : {right_button, escape, space, joy_button_1}) {
      SCOPED_TRACE("mode " + std::to_string(c.mode) + " phase " + std::to_string(c.phase) + " input " +
                   std::to_string(input));
      game_mode = c.mode;
      play_phase = c.phase;
      move_mouse(100, 200);
      press(input);
      check_pause_inputs();
      EXPECT_EQ(game_mode, c.opens ? MODE_PAUSE : c.mode);
      // Opening the menu also moves the pointer, to 338, 305; a refused press leaves it at 100,
      // 200.
      EXPECT_EQ(mouse_x(), c.opens ? 338 : 100);
      EXPECT_EQ(mouse_y(), c.opens ? 305 : 200);
      // Where the menu stayed closed the press may still be counted, and it would open the menu in
      // the next case that allows it.
      flush_keys();
      flush_mouse();
      game_input().joy_hits.fill(0);
    }
  }
  game_mode = MODE_PLAY;
  play_phase = 0;
  check_pause_inputs();  // no input at all
  EXPECT_EQ(game_mode, MODE_PLAY);
}

TEST_F(pause_trigger_test, the_first_input_opens_and_the_flush_forgets_every_other_press) {
  // The joystick button is last in line: with any earlier input it is not
  // read, and the flush forgets it with the keys and the mouse.
  for (const pause_input first : {right_button, escape, space}) {
    SCOPED_TRACE("first input " + std::to_string(first));
    game_mode = MODE_PLAY;
    press(first);
    press(joy_button_1);
    game_input().press_key(65);
    game_input().press_mouse(1);
    check_pause_inputs();
    EXPECT_EQ(game_mode, MODE_PAUSE);
    EXPECT_EQ(key_hit(27) + key_hit(32) + key_hit(65) + mouse_hit(1) + mouse_hit(2), 0);
    EXPECT_EQ(joy_hit(1, 0), 0);
  }
  game_mode = MODE_PLAY;
  press(joy_button_1);
  check_pause_inputs();
  EXPECT_EQ(game_mode, MODE_PAUSE);
  EXPECT_EQ(joy_hit(1, 0), 0);  // read when it was the one that opened the menu
}

TEST_F(pause_trigger_test, the_frozen_picture_is_the_frame_drawn_so_far_tinted_in_the_menu) {
  cls();
  // The screen was just cleared, so a blank picture replaces the old one and cannot pass for the
  // new grab.
  grab_image(img_pause_shot, 0, 0, 0);  // forget any earlier picture
  set_blend(MASKBLEND);
  set_color(255, 255, 255);
  draw_rect(100, 120, 30, 20);
  press(space);
  check_pause_inputs();
  ASSERT_EQ(game_mode, MODE_PAUSE);
  // With the screen wiped again, whatever shows at 110, 130 comes from the kept picture. That
  // point lies inside the white rectangle (100 to 129 across, 120 to 139 down), while 200, 130
  // lies outside it and stays black.
  cls();
  draw_backdrop(false);
  EXPECT_EQ(frame_raster().pixel(110, 130) & 0xFFFFFF, 0x282850u);
  EXPECT_EQ(frame_raster().pixel(200, 130) & 0xFFFFFF, 0u);
}

TEST_F(pause_trigger_test, each_resume_input_closes_the_menu_and_one_press_acts_once) {
  read_short_words();
  read_long_words();
  player_tag::reset(true);
  // Escape is left out because a second escape quits instead of resuming; the next test covers it.
  for (const pause_input input : {space, right_button, joy_button_1}) {
    SCOPED_TRACE("input " + std::to_string(input));
    game_mode = MODE_PLAY;
    press(input);
    ASSERT_TRUE(frame_loop_step());
    EXPECT_EQ(game_mode, MODE_PAUSE);
    ASSERT_TRUE(frame_loop_step());
    EXPECT_EQ(game_mode, MODE_PAUSE);  // the opening press is spent
    press(input);
    ASSERT_TRUE(frame_loop_step());
    EXPECT_EQ(game_mode, MODE_PLAY);  // and the closing one does not reopen it
    ASSERT_TRUE(frame_loop_step());
    EXPECT_EQ(game_mode, MODE_PLAY);
  }
}

TEST_F(pause_trigger_test, escape_opens_the_menu_but_does_not_close_it) {
  read_short_words();
  read_long_words();
  player_tag::reset(true);
  game_mode = MODE_PLAY;
  press(escape);
  ASSERT_TRUE(frame_loop_step());
  EXPECT_EQ(game_mode, MODE_PAUSE);
  EXPECT_EQ(quit_requested, 0);
  press(escape);
  // A false return ends the frame loop, here because the second escape set quit_requested.
  EXPECT_FALSE(frame_loop_step());
  EXPECT_EQ(quit_requested, 1);
}

namespace {
class joy_pointer_test : public game_test {
 protected:
  void TearDown() override { game_input().detach_joystick(); }
};
}  // namespace

TEST_F(joy_pointer_test, only_full_deflection_moves_the_pointer_five_pixels_per_axis) {
  const struct {
    float x, y;
    int dx, dy;
  } cases[] = {{0.0f, 0.0f, 0, 0},  {-1.0f, 0.0f, -5, 0},   {1.0f, 0.0f, 5, 0}, {0.0f, -1.0f, 0, -5},
               {0.0f, 1.0f, 0, 5},  {-1.0f, -1.0f, -5, -5}, {1.0f, 1.0f, 5, 5}, {0.99f, -0.99f, 0, 0},
               {-0.5f, 0.5f, 0, 0}, {1.0f, 0.9f, 5, 0}};
  game_input().joystick_attached = true;
  for (const auto& c : cases) {
    SCOPED_TRACE("axes " + std::to_string(c.x) + ", " + std::to_string(c.y));
    game_input().joy_axis_x = c.x;
    game_input().joy_axis_y = c.y;
    // Starting at x = 2 puts the left edge within one step: full left gives -3, then -8 after the
    // second call, which a clamp at 0 would hide.
    move_mouse(2, 300);
    joy_to_mouse();
    EXPECT_EQ(mouse_x(), 2 + c.dx);
    EXPECT_EQ(mouse_y(), 300 + c.dy);
    joy_to_mouse();  // every frame again, with no clamping at the edge
    EXPECT_EQ(mouse_x(), 2 + 2 * c.dx);
    EXPECT_EQ(mouse_y(), 300 + 2 * c.dy);
  }
}
