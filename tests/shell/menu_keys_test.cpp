// The title and pause menus without the pointer: Up and Down (or the gamepad
// pushed up and down) walk the arrow from item to item, and Return (or the
// gamepad's A) chooses the item as a click there would.
#include <functional>
#include <ostream>
#include <string>

#include "platform/input/input.h"
#include "play/media.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

struct menu_route {
  const char* name;
  std::function<void()> press_down, press_up, press_choose;
};

void PrintTo(const menu_route& r, std::ostream* os) { *os << r.name; }

const menu_route routes[] = {
    {"keys", [] { game_input().press_key(KEY_DOWN); }, [] { game_input().press_key(KEY_UP); },
     [] { game_input().press_key(KEY_RETURN); }},
    {"gamepad", [] { game_input().press_joy(JOY_PUSHED_DOWN); },
     [] { game_input().press_joy(JOY_PUSHED_UP); }, [] { game_input().press_joy(0); }},
};

// What the game's options and mode say was chosen, as an item's number.
int item_acted_on() {
  if (game_mode == MODE_PLAY) return 0;
  if (difficulty != 0) return 1;
  if (attack_mode != 0) return 2;
  if (sound_volume_index != 10) return 3;
  if (music_volume_index != 10) return 4;
  if (game_mode == MODE_TITLE || quit_requested != 0) return 5;
  return -1;
}

class menu_keys_test : public game_test, public ::testing::WithParamInterface<menu_route> {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
  }
  void TearDown() override { stop_channel(music_channel); }

  static void start_menu(int mode) {
    reset_game_state();
    game_input().flush_keys();
    game_input().flush_joy();
    game_mode = mode;
    move_mouse(MENU_POINTER_X, MENU_POINTER_Y);
  }
  static void run_menu_frame() {
    if (game_mode == MODE_PAUSE) pause_update();
    else menu_update();
  }
  // The item a click at the pointer acts on, tried on a fresh menu.
  static int item_a_click_chooses(int mode, int x, int y) {
    start_menu(mode);
    move_mouse(x, y);
    game_input().press_mouse(1);
    run_menu_frame();
    return item_acted_on();
  }
};

}  // namespace

TEST_P(menu_keys_test, walking_down_reaches_every_item_and_choosing_does_what_a_click_there_does) {
  for (const int mode : {MODE_PAUSE, MODE_TITLE}) {
    for (int item = 0; item < 6; ++item) {
      SCOPED_TRACE("mode " + std::to_string(mode) + ", item " + std::to_string(item));
      start_menu(mode);
      for (int step = 0; step < item; ++step) {
        GetParam().press_down();
        run_menu_frame();
      }
      const int x = mouse_x(), y = mouse_y();
      EXPECT_EQ(x, MENU_POINTER_X);
      EXPECT_EQ(y, MENU_POINTER_Y + 25 * item);
      GetParam().press_choose();
      run_menu_frame();
      const int chosen = item_acted_on();
      EXPECT_EQ(chosen, item);
      EXPECT_EQ(chosen, item_a_click_chooses(mode, x, y));
    }
  }
}

TEST_P(menu_keys_test, the_arrow_stops_at_the_ends_and_walks_back_up) {
  start_menu(MODE_PAUSE);
  for (int step = 0; step < 8; ++step) {
    GetParam().press_down();
    run_menu_frame();
  }
  EXPECT_EQ(mouse_y(), MENU_POINTER_Y + 25 * 5);
  for (int item = 4; item >= -2; --item) {
    GetParam().press_up();
    run_menu_frame();
    EXPECT_EQ(mouse_y(), MENU_POINTER_Y + 25 * std::max(item, 0));
  }
  EXPECT_EQ(game_mode, MODE_PAUSE);  // walking chose nothing
  EXPECT_EQ(item_acted_on(), -1);
}

TEST_P(menu_keys_test, from_off_the_menu_a_step_lands_on_the_nearest_end) {
  const struct {
    int y;
    bool down;
    int item;
  } cases[] = {{100, true, 0}, {100, false, 0}, {470, false, 5}, {470, true, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE("pointer y " + std::to_string(c.y) + (c.down ? " down" : " up"));
    start_menu(MODE_PAUSE);
    move_mouse(200, c.y);
    (c.down ? GetParam().press_down : GetParam().press_up)();
    run_menu_frame();
    EXPECT_EQ(mouse_x(), MENU_POINTER_X);
    EXPECT_EQ(mouse_y(), MENU_POINTER_Y + 25 * c.item);
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, menu_keys_test, ::testing::ValuesIn(routes),
                         [](const auto& route) { return std::string(route.param.name); });

// Through whole frames: the push that stepped the arrow holds it on its item
// while it is held, where a push alone would drift it 5 pixels a frame.
TEST_F(menu_keys_test, a_held_gamepad_push_keeps_the_arrow_on_the_item_it_stepped_to) {
  start_menu(MODE_PAUSE);
  input_state& in = game_input();
  in.joystick_attached = true;
  in.set_joy_axes(0.0f, 1.0f);
  ASSERT_EQ(in.joy_hits[JOY_PUSHED_DOWN], 1);
  for (int frame = 0; frame < 10; ++frame) draw_frame();
  EXPECT_EQ(mouse_y(), MENU_POINTER_Y + 25);
  in.set_joy_axes(0.0f, 0.0f);
  draw_frame();
  in.joy_axis_y = 1.0f;  // held without a push (as a script sets it): the old drift
  for (int frame = 0; frame < 3; ++frame) draw_frame();
  EXPECT_EQ(mouse_y(), MENU_POINTER_Y + 25 + 15);
  in.detach_joystick();
}
