// A joystick press acts once, on the screen where it was made: whoever
// forgets the pending key and mouse presses forgets the joystick's too.
#include <functional>
#include <ostream>
#include <string>

#include "platform/input/input.h"
#include "play/media.h"
#include "play/round.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

// Each case pairs a scene, which sets a screen and presses buttons while stepping the frame loop,
// with the game mode that must hold afterwards. The fixture prepares a game with a joystick
// attached, the single parameterised test plays the scene, then checks the mode and that neither
// joystick button is still pending.
struct stale_press_case {
  const char* name;
  std::function<void()> scene;  // plays the frames, pressing as a player would
  int mode_after;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's own
// namespace.
void PrintTo(const stale_press_case& c, std::ostream* os) { *os << c.name; }

class stale_press_test : public game_test, public ::testing::WithParamInterface<stale_press_case> {
 protected:
  void SetUp() override {
    // The base resets the globals, so it has to run before the joystick is marked attached.
    game_test::SetUp();
    read_short_words();
    read_long_words();
    player_tag::reset(1);
    game_input().joystick_attached = true;
  }
  void TearDown() override {
    game_input().detach_joystick();
    stop_channel(music_channel);
  }
};

// A failed ASSERT returns from this helper only; the calling scene carries on.
void frames(int n) {
  for (int i = 0; i < n; ++i) ASSERT_TRUE(frame_loop_step());
}

void on_the_title() {
  game_mode = MODE_TITLE;
  move_mouse(338, 305);  // on "Start Game"
}

void title_button_1_then_start_game() {
  on_the_title();
  game_input().press_joy(1);
  frames(1);
  game_input().press_mouse(1);
  frames(2);  // "Start Game", then the new game's first frame
}

void tally_button_1_then_continue() {
  game_mode = MODE_PLAY;
  play_phase = 3;
  game_input().press_joy(1);
  frames(1);
  game_input().press_mouse(1);
  frames(2);  // the next round starts, then its first frame
}

// The press comes after 10 frames of waiting, and 300 more give a remembered press time to act.
void button_0_during_the_game_over_wait() {
  game_mode = MODE_GAME_OVER;
  game_over_timer = 0;
  frames(10);
  game_input().press_joy(0);
  frames(300);
}

void click_and_button_0_in_one_splash_frame() {
  game_input().press_mouse(1);
  game_input().press_joy(0);
  logo_splash(-25);
  // With the pointer on "Start Game", a leftover click would show too.
  on_the_title();
  frames(2);
}

}  // namespace

TEST_P(stale_press_test, acts_only_where_it_was_made) {
  GetParam().scene();
  EXPECT_EQ(game_mode, GetParam().mode_after);
  // The mode alone could look right while a press still waits for a later screen.
  EXPECT_EQ(joy_hit(0, 0) + joy_hit(1, 0), 0) << "a press is still pending";
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    joystick, stale_press_test,
    ::testing::Values(stale_press_case{"title_button_1_does_not_pause_the_new_game",
                                       title_button_1_then_start_game, MODE_PLAY},
                      stale_press_case{"tally_button_1_does_not_pause_the_next_round",
                                       tally_button_1_then_continue, MODE_PLAY},
                      stale_press_case{"game_over_wait_button_0_does_not_leave_later",
                                       button_0_during_the_game_over_wait, MODE_GAME_OVER},
                      stale_press_case{"splash_click_with_button_0_does_not_start_a_game",
                                       click_and_button_0_in_one_splash_frame, MODE_TITLE}),
    [](const ::testing::TestParamInfo<stale_press_case>& test) { return std::string(test.param.name); });
