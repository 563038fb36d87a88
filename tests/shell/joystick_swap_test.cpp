// A joystick pulled out during play and another plugged in: the held stick and
// a press still pending die with the old one; the new one works at once.
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "play/player.h"
#include "shell/game.h"
#include "tests/support/game_fixture.h"

namespace {
class joystick_swap_test : public game_test {
 protected:
  void TearDown() override { game_input().detach_joystick(); }
};
}  // namespace

TEST_F(joystick_swap_test, a_removed_stick_stops_acting_and_a_new_one_takes_over_in_play) {
  player_tag::reset(true);
  game_mode = MODE_PLAY;
  input_state& in = game_input();
  in.joystick_attached = true;
  in.joy_axis_x = -1.0f;  // held fully left
  move_mouse(300, 300);
  ASSERT_TRUE(frame_loop_step());
  EXPECT_EQ(mouse_x(), 295);

  in.press_joy(1);  // a pause press still pending when the stick goes
  in.detach_joystick();
  for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(frame_loop_step());
  EXPECT_EQ(game_mode, MODE_PLAY);
  EXPECT_EQ(mouse_x(), 295);
  EXPECT_EQ(joystick_count() > 0, false);

  in.joystick_attached = true;  // another one, held fully right
  in.joy_axis_x = 1.0f;
  ASSERT_TRUE(frame_loop_step());
  EXPECT_EQ(mouse_x(), 300);
  in.press_joy(1);  // and its button 1 pauses
  ASSERT_TRUE(frame_loop_step());
  EXPECT_EQ(game_mode, MODE_PAUSE);
}
