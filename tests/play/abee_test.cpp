// Attack waves: the launches, the bees' flight, the wave's end and a strike on the ship.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/input.h"
#include "play/abee.h"
#include "play/explosion.h"
#include "play/particle.h"
#include "play/sound_log.h"
#include "play/state.h"
#include "tests/support/game_fixture.h"

namespace {

class attack_test : public game_test {
 protected:
  void SetUp() override {
    game_test::SetUp();
    game_mode = MODE_PLAY;
    move_ship_away();
  }
  // Keeps the ship far from every flight path, so that no bee strikes it unless a test puts it
  // back.
  static void move_ship_away() {
    the_player.x = -2000.0f;
    the_player.y = -2000.0f;
  }
  // Leaves abee_side alone, so a test that depends on the first edge must set or check it itself.
  static void start_wave() {
    attack_wave = 1;
    abee_launched = 0;
    abee_timer = 0;
    wave_hits = 0;
  }
};

// The pointers are borrowed from the list and dangle once their item is removed. Tests index the
// result, so they rely on the walk going in the order of adding.
template <class T>
std::vector<T*> items_of(actor_list<T>& list) {
  std::vector<T*> items;
  list.walk([&items](T& item) { items.push_back(&item); });
  return items;
}

// Alpha and scale match those of a freshly launched bee. The list owns the bee, so the returned
// reference is good only until the bee leaves.
abee_tag& place_bee(float x, float y, float angle, float speed) {
  abee_tag& bee = abee_list.add(std::make_unique<abee_tag>());
  bee.x = x;
  bee.y = y;
  bee.angle = angle;
  bee.speed = speed;
  bee.alpha = 0.1f;
  bee.scale = 0.2f;
  return bee;
}

// Holds only for a bee that has just been launched: left entries start below 112 and right ones at
// 536 or more, but flight soon blurs that.
bool from_left(const abee_tag& bee) { return bee.x < 112.0f; }

}  // namespace

TEST_F(attack_test, bees_enter_from_alternate_edges_with_their_random_draws) {
  ASSERT_EQ(abee_side, 0);  // the first bee of a run comes from the left
  // The expected values are drawn first, then the same seed is set again so that the first bee
  // gets the same numbers. The draws must stay in the order x, y, angle, speed.
  seed_rnd(42);
  const float x = static_cast<float>(rnd(0, 112));
  const float y = static_cast<float>(rnd(150, 250));
  const float angle = static_cast<float>(rnd(0, 45));
  const float speed = static_cast<float>(rnd(0.5, 2.5));
  seed_rnd(42);
  for (int i = 0; i < 6; ++i) abee_tag::create_it();
  const std::vector<abee_tag*> bees = items_of(abee_list);
  ASSERT_EQ(bees.size(), 6u);
  EXPECT_EQ(bees[0]->x, x);
  EXPECT_EQ(bees[0]->y, y);
  EXPECT_EQ(bees[0]->angle, angle);
  EXPECT_EQ(bees[0]->speed, speed);
  for (std::size_t i = 0; i < bees.size(); ++i) {
    const abee_tag& b = *bees[i];
    if (i % 2 == 0) {
      EXPECT_TRUE(b.x >= 0.0f && b.x < 112.0f && b.y >= 150.0f && b.y < 250.0f);
      EXPECT_TRUE(b.angle >= 0.0f && b.angle < 45.0f);
    } else {
      EXPECT_TRUE(b.x >= 536.0f && b.x < 638.0f && b.y >= 210.0f && b.y < 310.0f);
      EXPECT_TRUE(b.angle >= 315.0f && b.angle < 360.0f);
    }
    EXPECT_TRUE(b.speed >= 0.5f && b.speed < 2.5f);
    EXPECT_EQ(b.alpha, 0.1f);
    EXPECT_EQ(b.scale, 0.2f);
    EXPECT_EQ(b.fr_ctr, 0);
  }
  // Each launch switches the edge, so an even number of them brings it back to where it began.
  EXPECT_EQ(abee_side, 0);
}

TEST_F(attack_test, a_bee_flies_two_pixels_and_turns_toward_straight_down) {
  struct turn_case {
    float angle, speed;
    float x, y, new_angle;  // after one frame from (100, 300)
  };
  const turn_case cases[] = {
      {90.0f, 1.5f, 102.0f, 300.0f, 91.5f},    // heading right: clockwise
      {270.0f, 1.5f, 98.0f, 300.0f, 268.5f},   // heading left: anticlockwise
      {180.0f, 1.5f, 100.0f, 302.0f, 181.5f},  // straight down swings past
  };
  for (const turn_case& c : cases) {
    abee_list.clear();
    abee_tag& bee = place_bee(100.0f, 300.0f, c.angle, c.speed);
    abee_tag::update_all();
    // Positions pass through sine and cosine and need a tolerance; the angles are sums of halves,
    // exact in a float.
    EXPECT_NEAR(bee.x, c.x, 1e-4) << "heading " << c.angle;
    EXPECT_NEAR(bee.y, c.y, 1e-4) << "heading " << c.angle;
    EXPECT_EQ(bee.angle, c.new_angle) << "heading " << c.angle;
  }
  // Updating also draws the bees, and must hand back a neutral drawing state for whatever is drawn
  // next.
  const draw_state& s = frame_raster().state;
  EXPECT_EQ(s.rotation, 0.0f);
  EXPECT_EQ(s.scale_x, 1.0f);
  EXPECT_EQ(s.alpha, 1.0f);
}

TEST_F(attack_test, a_bee_beats_its_wings_fades_in_and_grows_to_its_limits) {
  // With no turning speed the bee flies level, from x 300 to 500 over the 100 frames. It never
  // nears the bottom, so the reference stays good.
  abee_tag& bee = place_bee(300.0f, 300.0f, 90.0f, 0.0f);
  std::vector<int> wings;
  for (int i = 0; i < 100; ++i) {
    abee_tag::update_all();
    if (i < 4) wings.push_back(bee.fr_ctr);
  }
  EXPECT_EQ(wings, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(bee.alpha, 1.0f);
  EXPECT_EQ(bee.scale, 0.8f);
}

TEST_F(attack_test, a_bee_leaves_the_frame_its_y_first_passes_480) {
  struct exit_case {
    float y;
    bool stays;
  };
  // Each bee drops two pixels before the check: 478 reaches exactly 480 and stays, while 479
  // reaches 481 and goes.
  for (const exit_case& c : {exit_case{477.0f, true}, exit_case{478.0f, true}, exit_case{479.0f, false}}) {
    abee_list.clear();
    place_bee(320.0f, c.y, 180.0f, 0.0f);
    abee_tag::update_all();
    EXPECT_EQ(abee_list.size(), c.stays ? 1 : 0) << "from y " << c.y;
  }
  EXPECT_EQ(game_mode, MODE_PLAY);
}

// The bee moves from 479 to 481, which both passes the bottom and meets the ship, so removal must
// not skip the strike.
TEST_F(attack_test, a_leaving_bee_still_strikes_the_ship) {
  the_player.x = 320.0f;
  the_player.y = 481.0f;
  place_bee(320.0f, 479.0f, 180.0f, 0.0f);
  abee_tag::update_all();
  EXPECT_TRUE(abee_list.empty());
  EXPECT_EQ(game_mode, MODE_GAME_OVER);
}

TEST_F(attack_test, a_strike_ends_the_game_at_once) {
  hidden_word = "HIVE";
  word_letters.fill("");
  for (int i = 0; i < 4; ++i) word_letters[i] = "?";
  // Values the strike must change, so that a forgotten reset shows.
  swarm_alpha = 0.2f;
  game_over_timer = 77;
  play_music(2);
  game_input().press_key(65);
  game_input().press_mouse(1);
  // Cleared after the music starts, so that the log holds only what the strike plays.
  clear_sound_log();
  the_player.x = 320.0f;
  the_player.y = 440.0f;
  // A second bee far from the ship shows that only the one that struck is removed.
  abee_tag& other = place_bee(600.0f, 100.0f, 90.0f, 0.0f);
  place_bee(320.0f, 438.0f, 180.0f, 0.0f);  // flies onto the ship's centre

  abee_tag::update_all();

  EXPECT_EQ(game_mode, MODE_GAME_OVER);
  EXPECT_EQ(swarm_alpha, 1.0f);
  EXPECT_EQ(game_over_timer, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(word_letters[i], std::string(1, hidden_word[i]));
  EXPECT_FALSE(channel_playing(music_channel));
  ASSERT_EQ(sound_events().size(), 1u);
  EXPECT_EQ(sound_events()[0].name, "explode");
  // The presses made before the strike must be gone, or they would carry over into the game over
  // screen.
  EXPECT_EQ(key_hit(65), 0);
  EXPECT_EQ(mouse_hit(1), 0);
  const std::vector<abee_tag*> left = items_of(abee_list);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], &other);

  const std::vector<explosion_tag*> blasts = items_of(explosion_list);
  ASSERT_EQ(blasts.size(), 2u);
  EXPECT_EQ(blasts[0]->scale1, 1.0f);  // small, at the bee
  EXPECT_EQ(blasts[0]->x, 320.0f);
  EXPECT_EQ(blasts[0]->y, 440.0f);
  EXPECT_EQ(blasts[1]->scale1, 4.0f);  // large, at the ship
  EXPECT_EQ(blasts[1]->x, 320.0f);
  EXPECT_EQ(blasts[1]->y, 440.0f);
  const std::vector<particle_tag*> bursts = items_of(particle_list);
  ASSERT_EQ(bursts.size(), 30u);
  // The first ten particles use frame 4 and the other twenty frame 3, so the order of the bursts
  // matters here too.
  for (std::size_t i = 0; i < bursts.size(); ++i) EXPECT_EQ(bursts[i]->frame, i < 10 ? 4 : 3);
}

TEST_F(attack_test, a_wave_launches_100_bees_then_ends_a_frame_after_the_last_leaves) {
  // Starting from 1 puts the first bee on the right, so the odd indexes come from the left. After
  // 100 launches the side is 1 again.
  abee_side = 1;  // left over from an earlier wave
  start_wave();
  the_player.score = 40;
  the_player.level = 2;
  play_music(2);
  std::vector<int> launch_frames;
  std::vector<bool> launched_left;
  int emptied_on = 0;
  int ended_on = 0;
  // The cap makes a wave that never ends fail the checks below instead of hanging the test.
  for (int frame = 1; frame <= 4000 && ended_on == 0; ++frame) {
    abee_tag::update_all();
    abee_list.each([&](const abee_tag& bee) {
      // Flying raises alpha, so a bee still at exactly 0.1 was added after this frame's flight and
      // is counted once.
      if (bee.alpha == 0.1f) {  // launched this frame, not yet flown
        launch_frames.push_back(frame);
        launched_left.push_back(from_left(bee));
      }
    });
    if (attack_wave == 0) {
      ended_on = frame;
    } else if (emptied_on == 0 && abee_list.empty() && abee_launched == 100) {
      emptied_on = frame;
      EXPECT_EQ(current_music_track(), 2);
    }
  }
  ASSERT_EQ(launch_frames.size(), 100u);
  for (int i = 0; i < 100; ++i) {
    // One launch every 16 frames: the first on frame 16, the last on frame 1600.
    EXPECT_EQ(launch_frames[i], 16 * (i + 1));
    EXPECT_EQ(launched_left[i], i % 2 == 1) << "bee " << i;
  }
  EXPECT_EQ(abee_side, 1);
  ASSERT_GT(emptied_on, 1600);
  // The frame that removes the last bee leaves the wave running and its music playing; the next
  // one finds the list empty and ends it.
  EXPECT_EQ(ended_on, emptied_on + 1);
  EXPECT_EQ(the_player.score, 40);  // nothing shot, no bonus
  EXPECT_EQ(current_music_track(), 1);
}

TEST_F(attack_test, the_wave_bonus_is_hits_times_the_round) {
  struct bonus_case {
    int hits, level, bonus;
  };
  for (const bonus_case& c : {bonus_case{7, 3, 21}, bonus_case{0, 3, 0}, bonus_case{12, 1, 12}}) {
    start_wave();
    // With all 100 launched and no bee in the air, a single update ends the wave.
    abee_launched = 100;
    // Set after start_wave, which zeroes it. The count outlives the wave's end, as the last check
    // shows.
    wave_hits = c.hits;
    the_player.level = c.level;
    the_player.score = 500;
    abee_tag::update_all();
    EXPECT_EQ(attack_wave, 0);
    EXPECT_EQ(the_player.score, 500 + c.bonus) << c.hits << " hits in round " << c.level;
    EXPECT_EQ(wave_hits, c.hits);
  }
}

TEST_F(attack_test, a_wave_waits_while_a_bee_flies) {
  start_wave();
  abee_launched = 100;
  // The bee flies level from x 300 to 340 in the 20 frames, so it stays in the list and holds the
  // wave open.
  place_bee(300.0f, 300.0f, 90.0f, 0.0f);
  for (int i = 0; i < 20; ++i) abee_tag::update_all();
  EXPECT_EQ(attack_wave, 1);
  EXPECT_EQ(abee_list.size(), 1);
}
