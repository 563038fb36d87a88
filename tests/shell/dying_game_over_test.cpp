// After a lost round: the queen's dive onto the ship and the game-over wait.
#include <set>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "play/media.h"
#include "play/round.h"
#include "play/sound_log.h"
#include "play/state.h"
#include "play/words.h"
#include "shell/game.h"
#include "shell/screens.h"
#include "tests/support/game_fixture.h"

namespace {

// Plays the end of a lost game one frame at a time and checks the shared play state after each
// step. Input goes in before the update that is to read it. One fixture starts in MODE_DYING with
// the word lists read and the player reset, the other in MODE_GAME_OVER with its timer at zero.
// Some tests call a single screen's update, while the music test drives frame_loop_step through
// several modes. Both fixtures stop the music channel on teardown, so a track does not play on
// after its test.
class dying_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    read_short_words();
    read_long_words();
    player_tag::reset(true);
    clear_sound_log();
    game_mode = MODE_DYING;
  }
  void TearDown() override { stop_channel(music_channel); }
};

int count_sounds(const std::string& name) {
  int n = 0;
  for (const auto& s : sound_events()) n += s.name == name;
  return n;
}

}  // namespace

TEST_F(dying_test, ship_explodes_once_the_queen_passes_400_and_game_over_follows_past_600) {
  // At 2 a frame, 230 lands exactly on 400, which must not explode yet; 241 goes from 399 to 401,
  // and 250.5 reaches 400.5.
  for (const float start : {230.0f, 241.0f, 250.5f}) {
    SCOPED_TRACE("queen starts at " + std::to_string(start));
    game_mode = MODE_DYING;
    the_player.dying = 0;
    particle_list.clear();
    explosion_list.clear();
    clear_sound_log();
    queen_y = start;
    move_mouse(301, 200);
    int frame = 0;
    while (game_mode == MODE_DYING && frame < 1000) {
      const float before = queen_y;
      // A click in every frame leaves presses waiting, so the mouse_hit check after the loop can
      // tell whether they were flushed.
      game_input().press_mouse(1);
      dying_update();
      ++frame;
      EXPECT_EQ(queen_y, before + 2.0f);
      EXPECT_EQ(queen_x, 301);
      const bool exploded = queen_y > 400.0f;
      ASSERT_EQ(the_player.dying, exploded ? 1 : 0) << "queen at " << queen_y;
      if (exploded && before <= 400.0f) {
        EXPECT_EQ(count_sounds("explode"), 1);
        EXPECT_EQ(explosion_list.size(), 1u);
        EXPECT_EQ(particle_list.size(), 20u);
        EXPECT_EQ(the_player.x, 301.0f);
        move_mouse(500, 200);  // the wreck no longer follows the pointer
      }
      if (exploded) {
        EXPECT_EQ(the_player.x, 301.0f);
      }
      EXPECT_EQ(game_mode, queen_y > 600.0f ? MODE_GAME_OVER : MODE_DYING);
      // After the explosion the pointer stays at 500, yet queen_x and the ship must both hold 301.
      move_mouse(game_mode == MODE_DYING && !exploded ? 301 : 500, 200);
    }
    // From 230, 185 steps reach exactly 600, which is not past it, so the mode changes on step
    // 186. From 241 it takes 180.
    EXPECT_EQ(frame, static_cast<int>((600.0f - start) / 2.0f) + 1);
    EXPECT_EQ(count_sounds("explode"), 1);
    EXPECT_EQ(mouse_hit(1), 0);  // flushed on the way to the game-over screen
  }
}

TEST_F(dying_test, no_music_of_the_lost_game_plays_on_under_the_title) {
  // Attack Mode on, and a wrong letter shot in the frame the clock runs out.
  attack_mode = 1;
  game_mode = MODE_PLAY;
  hidden_word = "CAT";
  swarm_radius = 120;
  swarm_spin = 0.2f;
  swarm_alpha = 1.0f;
  // The bees must take their places from the swarm values before the pointer can be aimed at one.
  // Z is not in CAT, so hitting it is a wrong shot.
  lbee_tag::update_all();
  lbee_list.each([](const lbee_tag& b) {
    if (b.letter == "Z") move_mouse(static_cast<int>(b.x), static_cast<int>(b.y));
  });
  play_music(1);
  // The coming frame may replace music_channel, so the handle is kept both before and after it.
  std::vector<Channel> game_music = {music_channel};
  // One second left and 1001 ms gone make the clock run out in the very frame that takes the
  // click.
  the_player.time = 1;
  delay_ms(1001);
  game_input().press_mouse(1);
  ASSERT_TRUE(frame_loop_step());
  ASSERT_EQ(game_mode, MODE_DYING);
  game_music.push_back(music_channel);

  for (int frame = 0; frame < 1000 && game_mode != MODE_TITLE; ++frame) {
    // Clicking sooner would only lengthen the wait, so the click is held back until the timer is
    // past 250.
    if (game_mode == MODE_GAME_OVER && game_over_timer > 250) game_input().press_mouse(1);
    ASSERT_TRUE(frame_loop_step());
  }
  ASSERT_EQ(game_mode, MODE_TITLE);
  ASSERT_TRUE(frame_loop_step());
  for (const Channel& ch : game_music) EXPECT_FALSE(channel_playing(ch)) << channel_sound_name(ch);
  EXPECT_EQ(current_music_track(), 4);
  EXPECT_TRUE(channel_playing(music_channel));
}

namespace {

class game_over_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    game_mode = MODE_GAME_OVER;
    game_over_timer = 0;
  }
  void TearDown() override { stop_channel(music_channel); }

  // Clicks on the listed frames of the screen (the first is frame 1) and at
  // frame last; true when that last click leaves for the title.
  static bool last_click_acts(const std::set<int>& clicks, int last) {
    reset_game_state();
    game_mode = MODE_GAME_OVER;
    flush_mouse();
    for (int frame = 1; frame <= last; ++frame) {
      if (clicks.count(frame) || frame == last) game_input().press_mouse(1);
      game_over_update();
      // Leaving on a click before the last one gives false, so a screen that ends too soon fails
      // as well.
      if (game_mode != MODE_GAME_OVER) return frame == last;
    }
    return false;
  }
};

}  // namespace

// Clicks at frames 100 and 200 move the first acting frame from 252 to 254. A click at 253 must
// fail, and a fresh run clicking at 254 must succeed.
TEST_F(game_over_test, a_click_acts_from_frame_252_and_each_earlier_click_delays_it_one_frame) {
  const struct {
    std::set<int> clicks;
    int first_acting;
  } cases[] = {{{}, 252}, {{1}, 253}, {{251}, 253}, {{100, 200}, 254}, {{1, 2, 3, 4, 5}, 257}};
  for (const auto& c : cases) {
    SCOPED_TRACE("first acting frame " + std::to_string(c.first_acting));
    EXPECT_FALSE(last_click_acts(c.clicks, c.first_acting - 1));
    EXPECT_TRUE(last_click_acts(c.clicks, c.first_acting));
  }
}

TEST_F(game_over_test, clicking_every_frame_never_ends_the_wait) {
  for (int frame = 1; frame <= 600; ++frame) {
    game_input().press_mouse(1);
    game_over_update();
  }
  EXPECT_EQ(game_mode, MODE_GAME_OVER);
}

TEST_F(game_over_test, the_click_after_the_wait_returns_to_the_title_with_its_music) {
  for (int frame = 1; frame <= 251; ++frame) game_over_update();
  EXPECT_EQ(game_mode, MODE_GAME_OVER);
  // The pointer is put far from (338, 305) and a key is left pressed, so that the pointer's move
  // and the key flush both show.
  move_mouse(10, 10);
  game_input().press_mouse(1);
  game_input().press_key(32);
  game_over_update();
  EXPECT_EQ(game_mode, MODE_TITLE);
  EXPECT_EQ(current_music_track(), 4);
  EXPECT_TRUE(channel_playing(music_channel));
  EXPECT_EQ(mouse_x(), 338);
  EXPECT_EQ(mouse_y(), 305);
  EXPECT_EQ(key_hit(32), 0);
}

TEST_F(game_over_test, joystick_button_0_confirms_once_the_prompt_shows) {
  game_input().joystick_attached = true;
  game_input().joy_hits.fill(0);
  for (int frame = 1; frame <= 251; ++frame) game_over_update();
  game_input().press_joy(0);
  game_over_update();
  game_input().detach_joystick();
  EXPECT_EQ(game_mode, MODE_TITLE);
}
