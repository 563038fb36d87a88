// The player's keys and buttons turned into the ones the game reads: a bound
// key gives its action's own key, an action's own key given away does
// nothing, any other key is itself.
#include "platform/input/control_keys.h"

#include <gtest/gtest.h>

TEST(control_keys, pressed_keys_become_the_keys_the_game_reads) {
  control_keys keys;
  keys.fire = 'F';
  keys.pause = 'P';
  keys.full_screen = 112;    // F1 takes full screen
  keys.controls_card = 'H';  // and the card moves
  const struct {
    int pressed, read;
  } cases[] = {{'F', 162}, {162, -1},  {'P', 32},  {32, -1},   {112, 122}, {122, -1},
               {'H', 112}, {'M', 'M'}, {121, 121}, {'Q', 'Q'}, {27, 27},   {13, 13}};
  for (const auto& c : cases) EXPECT_EQ(game_key(keys, c.pressed), c.read) << "pressed " << c.pressed;
  for (const int vk : {162, 32, int{'M'}, 122, 121, 112, int{'F'}, 27})
    EXPECT_EQ(game_key(control_keys{}, vk), vk) << "the defaults change nothing: " << vk;
}

TEST(control_keys, pressed_buttons_become_the_buttons_the_game_reads) {
  control_keys keys;
  keys.pad_fire = 2;   // X fires
  keys.pad_pause = 0;  // A pauses
  const struct { int pressed, read; } cases[] = {{2, 0}, {0, 1}, {1, -1}, {3, 3}, {15, 15}};
  for (const auto& c : cases) EXPECT_EQ(game_button(keys, c.pressed), c.read) << "pressed " << c.pressed;
  for (const int button : {0, 1, 2, 3, 15}) EXPECT_EQ(game_button(control_keys{}, button), button);
}
