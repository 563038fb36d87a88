// The title and pause menus: which item the pointer's height picks, what a
// click on each item does, and Escape.
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "play/media.h"
#include "play/sound_log.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

// Plays the title and pause menus one frame at a time through the game's global state. A test sets
// game_mode, places the pointer, queues a press and runs a frame, then reads the result from the
// options, the mode, the sound log or the drawn pixels. The mode has to be set before the frame,
// because it decides which update function runs. State carries over from click to click within a
// test, so a test either counts on that or calls reset_game_state and sets the mode again.
class menu_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
    clear_sound_log();
    // Button 0 confirms like a click, so a press left pending would choose an item in the first
    // frame.
    game_input().joy_hits.fill(0);
    game_mode = MODE_TITLE;
  }
  // Some tests leave a track playing; it must not run on into the next test.
  void TearDown() override { stop_channel(music_channel); }

  // One menu frame with a left click at pointer height y.
  static void click_at(int y) {
    move_mouse(338, y);
    game_input().press_mouse(1);
    run_menu_frame();
  }
  static void run_menu_frame() {
    if (game_mode == MODE_PAUSE) pause_update();
    else menu_update();
  }
  static std::vector<std::string> sounds_played() {
    std::vector<std::string> names;
    for (const auto& s : sound_events()) names.push_back(s.name);
    return names;
  }
};

// What a pause-menu click changed, as the number of the item it acted on
// (-1 for none).
int item_acted_on() {
  // Works only from a freshly reset pause menu: the first value that differs from its start names
  // the item. Called with the title already showing and the options untouched, it would give 5
  // without a click.
  if (game_mode == MODE_PLAY) return 0;
  if (difficulty != 0) return 1;
  if (attack_mode != 0) return 2;
  // Volume starts at index 10 and a click there wraps it to 0, so anything but 10 means a click
  // landed.
  if (sound_volume_index != 10) return 3;
  if (music_volume_index != 10) return 4;
  if (game_mode == MODE_TITLE) return 5;
  return -1;
}

}  // namespace

TEST_F(menu_test, pointer_height_picks_the_item_a_click_acts_on) {
  // The heights sit on both sides of the borders between items: 314 still picks item 0 and 315
  // picks item 1.
  const struct {
    int y;
    int item;
  } cases[] = {{0, -1},  {264, -1}, {265, -1}, {266, 0}, {290, 0}, {314, 0}, {315, 1},  {339, 1},
               {340, 2}, {365, 3},  {390, 4},  {414, 4}, {415, 5}, {439, 5}, {440, -1}, {479, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE("pointer y " + std::to_string(c.y));
    // Without the reset, a difficulty changed by the case at 315 would make the later cases report
    // item 1 as well.
    reset_game_state();
    clear_sound_log();
    game_mode = MODE_PAUSE;
    click_at(c.y);
    EXPECT_EQ(item_acted_on(), c.item);
    // item_acted_on looks at neither quit_requested nor the sound log, so a miss is checked
    // against them here.
    if (c.item < 0) {
      EXPECT_EQ(game_mode, MODE_PAUSE);
      EXPECT_EQ(quit_requested, 0);
      EXPECT_TRUE(sound_events().empty());
    }
  }
}

TEST_F(menu_test, highlighted_item_is_drawn_gold_and_the_others_lilac) {
  const unsigned gold = 0xFAC81E, lilac = 0xA0A0FA;
  for (const int y : {265, 266, 315, 439, 440}) {
    SCOPED_TRACE("pointer y " + std::to_string(y));
    // Integer division rounds toward zero, so item 0 covers 49 heights (266 gives -24 / 25 = 0,
    // 314 gives 24 / 25 = 0) and the others 25 each. 439 gives 149 / 25 = 5; 265 and 440 light
    // nothing.
    const int sel = y >= 266 && y < 440 ? (y - 290) / 25 : -1;
    // Gold left from the previous height would otherwise be counted again.
    cls();
    move_mouse(600, y);  // the arrow is drawn away from the texts
    menu_update();
    for (int k = 0; k < 6; ++k) {
      int gold_pixels = 0, lilac_pixels = 0;
      for (int py = 268 + 25 * k; py < 282 + 25 * k; ++py)  // clear of the neighbours' descenders
        for (int px = 150; px < 490; ++px) {
          const unsigned p = frame_raster().pixel(px, py) & 0xFFFFFF;
          gold_pixels += p == gold;
          lilac_pixels += p == lilac;
        }
      EXPECT_EQ(gold_pixels > 0, k == sel) << "item " << k;
      EXPECT_EQ(lilac_pixels > 0, k != sel) << "item " << k;
    }
  }
}

TEST_F(menu_test, difficulty_and_attack_mode_cycle_with_a_click_sound_each) {
  // Difficulty has three values and starts at 0, so the fourth click is back at 1; attack mode has
  // two.
  for (const int expected : {1, 2, 0, 1}) {
    click_at(315);
    EXPECT_EQ(difficulty, expected);
  }
  for (const int expected : {1, 0, 1}) {
    click_at(340);
    EXPECT_EQ(attack_mode, expected);
  }
  // Four difficulty clicks and three attack mode clicks.
  EXPECT_EQ(sounds_played(), std::vector<std::string>(7, "menu"));
}

TEST_F(menu_test, sound_volume_goes_max_off_and_back_to_max_in_eleven_clicks_at_the_new_volume) {
  for (int click = 1; click <= 11; ++click) {
    SCOPED_TRACE("click " + std::to_string(click));
    click_at(365);
    // From 10 the first click wraps to 0, the second gives 1, and the eleventh is back at 10.
    const int expected = click == 11 ? 10 : click - 1;
    EXPECT_EQ(sound_volume_index, expected);
    EXPECT_NEAR(sound_volume, static_cast<float>(expected) * 0.1f, 1e-5f);
    // Stops the test here if the count is off, since back() needs a non-empty log.
    ASSERT_EQ(sound_events().size(), static_cast<std::size_t>(click));
    EXPECT_EQ(sound_events().back().name, "menu");
    EXPECT_EQ(sound_events().back().volume, sound_volume);  // the click sounds at its own new volume
  }
  EXPECT_EQ(sound_events().front().volume, 0.0f);  // the first click is silent
}

TEST_F(menu_test, music_volume_applies_to_the_running_track_at_once_without_stopping_it) {
  play_music(4);
  // Kept to show that the same channel plays on, not a restarted track.
  const Channel track = music_channel;
  click_at(390);
  EXPECT_EQ(music_volume_index, 0);
  EXPECT_EQ(music_volume, 0.0f);
  EXPECT_EQ(channel_volume(music_channel), 0.0f);
  EXPECT_TRUE(channel_playing(music_channel));
  EXPECT_EQ(music_channel, track);
  EXPECT_EQ(current_music_track(), 4);
  // Two more steps up from 0 give index 2, a volume of 0.2.
  click_at(390);
  click_at(390);
  EXPECT_EQ(music_volume_index, 2);
  EXPECT_NEAR(channel_volume(music_channel), 0.2f, 1e-5f);
  EXPECT_TRUE(sound_events().empty());  // no click sound for the music option
}

TEST_F(menu_test, start_game_begins_a_new_game_with_the_play_music) {
  play_music(4);
  // Starting the game puts another track in music_channel, so the old channel is remembered to
  // check that it stopped.
  const Channel title_music = music_channel;
  the_player.score = 120;
  the_player.level = 4;
  the_player.best_sc = 900;
  game_input().press_key(32);
  click_at(305);
  EXPECT_EQ(game_mode, MODE_PLAY);
  EXPECT_EQ(current_music_track(), 1);
  EXPECT_TRUE(channel_playing(music_channel));
  EXPECT_FALSE(channel_playing(title_music));
  EXPECT_EQ(the_player.score, 0);
  EXPECT_EQ(the_player.level, 1);
  EXPECT_EQ(the_player.best_sc, 900);
  EXPECT_EQ(lbee_list.size(), 26u);
  EXPECT_EQ(key_hit(32), 0);  // flushed: the same press cannot pause the new game
}

TEST_F(menu_test, joystick_button_0_confirms_like_the_left_button) {
  // Detached again before the check, so later tests do not start with a joystick.
  game_input().joystick_attached = true;
  move_mouse(338, 315);
  game_input().press_joy(0);
  menu_update();
  game_input().joystick_attached = false;
  EXPECT_EQ(difficulty, 1);
}

TEST_F(menu_test, exit_game_and_escape_end_the_program_from_the_title) {
  click_at(415);
  EXPECT_EQ(quit_requested, 1);
  EXPECT_EQ(game_mode, MODE_TITLE);

  // The quit request from the click would satisfy the Escape check by itself, so the second half
  // starts afresh.
  reset_game_state();
  game_mode = MODE_TITLE;
  // The pointer rests on item 0, so an unchanged mode also shows that Escape did not choose it.
  move_mouse(338, 305);
  game_input().press_key(27);
  menu_update();
  EXPECT_EQ(quit_requested, 1);
  EXPECT_EQ(game_mode, MODE_TITLE);
}

TEST_F(menu_test, pause_menu_resume_keeps_the_game_as_it_was) {
  player_tag::reset(true);
  the_player.score = 70;
  // A copy, since a new game in place of a resumed one could change the word.
  const std::string word = hidden_word;
  game_mode = MODE_PAUSE;
  click_at(305);
  EXPECT_EQ(game_mode, MODE_PLAY);
  EXPECT_EQ(the_player.score, 70);
  EXPECT_EQ(hidden_word, word);
  EXPECT_EQ(quit_requested, 0);
}

TEST_F(menu_test, quit_this_game_returns_to_the_title_with_its_music_and_pointer) {
  // Starts on the play track, so that the change to track 4 can be seen.
  play_music(1);
  game_mode = MODE_PAUSE;
  game_input().press_key(32);  // would resume play if the change of mode did not flush it
  click_at(415);
  EXPECT_EQ(game_mode, MODE_TITLE);
  EXPECT_EQ(quit_requested, 0);
  EXPECT_EQ(current_music_track(), 4);
  EXPECT_TRUE(channel_playing(music_channel));
  // The click was at height 415, so 305 shows that the game itself moved the pointer back to the
  // first item.
  EXPECT_EQ(mouse_x(), 338);
  EXPECT_EQ(mouse_y(), 305);
  EXPECT_EQ(sounds_played(), std::vector<std::string>{"menu"});
  EXPECT_EQ(key_hit(32), 0);
}

TEST_F(menu_test, escape_in_the_pause_menu_ends_the_program) {
  game_mode = MODE_PAUSE;
  move_mouse(338, 305);
  game_input().press_key(27);
  pause_update();
  EXPECT_EQ(quit_requested, 1);
  EXPECT_EQ(game_mode, MODE_PAUSE);
}
